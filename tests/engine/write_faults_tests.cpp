// Fault injection on everything the output writes: the three frame writers, the sffmaker list and
// the output step that drives them. Each fault (a read-only pic folder, a target name taken by a
// folder, a full disk) must give error 75 with a text naming the file, leave no partial or temporary
// file, leave an earlier file of that name as it was, keep the list free of half entries, and let
// the next write succeed once the fault is gone.
#include "base/error.h"
#include "base/files.h"
#include "formats/bmp_writer.h"
#include "render/frame_writer.h"
#include "render/frame_output.h"
#include "formats/sff_list.h"
#include "output_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>

namespace tev::render {
namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* name;
    std::function<void(const Picture&, const fs::path&, const std::string&)> write;
};

std::vector<Writer> FrameWriters(const formats::Palette& palette) {
    return {
        {"256 colours, own palette",
         [palette](const Picture& p, const fs::path& f, const std::string& s) { WriteBmpMatched(p, palette, f, s); }},
        {"256 colours, system palette", WriteBmpSystem},
        {"true colour", WriteBmpTrueColor},
    };
}

std::string FileText(const fs::path& path) { return ReadFileBytes(path, path.filename().string()); }

// A complete BMP file: the signature, and as many bytes as its header says.
void ExpectWholeBmp(const fs::path& path) {
    const std::string bytes = FileText(path);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    std::uint32_t size = 0;
    for (int i = 5; i >= 2; --i) size = size << 8 | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(size, bytes.size());
}

class WriteFaultTest : public engine::testing::OutputFixture {
protected:
    void SetUp() override {
        OutputFixture::SetUp();
        SetUpPart(4, 4);
        pic = root / "pic";
        fs::create_directories(pic);
        frame.Reset(40, 30, 0x336699u);
    }
    void TearDown() override {
        list.Close();
        if (mounted) ::umount2(pic.c_str(), MNT_DETACH);
        OutputFixture::TearDown();
    }

    // Mounts a tmpfs of `bytes` on the pic folder. Only root can; the caller skips otherwise.
    bool MountDisk(std::size_t bytes) {
        if (::geteuid() != 0) return false;
        options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", pic.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            mountError = std::strerror(errno);
            return false;
        }
        mounted = true;
        return true;
    }
    // The pic folder and what it holds become read-only, as on a read-only medium: a read-only
    // remount for root, whom permissions do not stop, else the write permissions are taken away.
    bool MakeReadOnly() {
        if (::geteuid() != 0) {
            for (const auto& e : fs::directory_iterator(pic)) fs::permissions(e.path(), fs::perms::owner_read);
            fs::permissions(pic, fs::perms::owner_read | fs::perms::owner_exec);
            return true;
        }
        return mounted && ::mount("tmpfs", pic.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }
    void MakeWritable() {
        if (::geteuid() != 0) {
            fs::permissions(pic, fs::perms::owner_all);
            for (const auto& e : fs::directory_iterator(pic)) {
                fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
            }
        } else {
            ASSERT_EQ(::mount("tmpfs", pic.c_str(), "tmpfs", MS_REMOUNT, options.c_str()), 0) << std::strerror(errno);
        }
    }
    // Fills the disk with one file until nothing more fits.
    void FillDisk() {
        const std::string block(4096, 'x');
        std::FILE* f = std::fopen((pic / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, nullptr, _IONBF, 0);
        for (int i = 0; i < 100000 && std::fwrite(block.data(), 1, block.size(), f) == block.size(); ++i) {
        }
        std::fclose(f);
    }

    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(pic)) names.insert(e.path().filename().string());
        return names;
    }
    void ExpectWriteError(const std::function<void()>& write, const std::string& shown) {
        try {
            write();
            ADD_FAILURE() << "the write succeeded";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrFileWrite);
            EXPECT_NE(e.description().find("Cannot write " + shown + ": "), std::string::npos) << e.description();
            EXPECT_GT(e.description().size(), ("Cannot write " + shown + ": ").size()) << "no reason given";
        }
    }

    fs::path pic;
    Picture frame;
    formats::SffList list;
    bool mounted = false;
    std::string options;
    std::string mountError = "not running as root";
};

TEST_F(WriteFaultTest, AReadOnlyFolderRefusesEveryWriterAndTheListAndKeepsTheOldFiles) {
    if (::geteuid() == 0 && !MountDisk(1 << 20)) GTEST_SKIP() << "cannot mount a tmpfs: " << mountError;
    WriteFileAtomically(pic / "frame.bmp", "old frame", "frame.bmp");
    WriteFileAtomically(pic / "_abc.txt", "old list", "_abc.txt");
    ASSERT_TRUE(MakeReadOnly());

    for (const Writer& w : FrameWriters(state.OutputPalette)) {
        SCOPED_TRACE(w.name);
        ExpectWriteError([&] { w.write(frame, pic / "frame.bmp", "pic/frame.bmp"); }, "pic/frame.bmp");
        EXPECT_EQ(FileText(pic / "frame.bmp"), "old frame");
        EXPECT_EQ(Entries(), (std::set<std::string>{"frame.bmp", "_abc.txt"}));
    }
    ExpectWriteError([&] { list.Open(pic / "_abc.txt", "pic/_abc.txt"); }, "pic/_abc.txt");
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(FileText(pic / "_abc.txt"), "old list");

    // The output step reports the failure and ends normally; once the folder is writable again the
    // same state writes the frame and the list.
    std::vector<std::int32_t> numbers;
    report.onShow = [&numbers](const model::ErrorReport& r) { numbers.push_back(r.ErrNumber); };
    WriteFrame();
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{kErrFileWrite}));
    EXPECT_NE(report.ErrText[0].find("pic/abc_default_0.bmp"), std::string::npos);
    EXPECT_FALSE(view.OutputRequested);
    EXPECT_FALSE(view.EngineHalted);

    MakeWritable();
    for (const Writer& w : FrameWriters(state.OutputPalette)) {
        SCOPED_TRACE(w.name);
        w.write(frame, pic / "frame.bmp", "pic/frame.bmp");
        ExpectWholeBmp(pic / "frame.bmp");
    }
    WriteFrame();
    EXPECT_EQ(numbers.size(), 1u);
    EXPECT_EQ(owner.FramesWritten(), 1);
    EXPECT_TRUE(owner.SwitchListOn());
}

TEST_F(WriteFaultTest, ATargetNameTakenByAFolderIsLeftAlone) {
    fs::create_directories(pic / "frame.bmp");
    WriteFileAtomically(pic / "frame.bmp" / "inside", "kept", "inside");
    for (const Writer& w : FrameWriters(state.OutputPalette)) {
        SCOPED_TRACE(w.name);
        ExpectWriteError([&] { w.write(frame, pic / "frame.bmp", "pic/frame.bmp"); }, "pic/frame.bmp");
        EXPECT_EQ(Entries(), (std::set<std::string>{"frame.bmp"}));
        EXPECT_EQ(FileText(pic / "frame.bmp" / "inside"), "kept");
    }

    // The list's name taken by a folder: the switch-on is reported and the list stays off.
    fs::create_directories(pic / "_abc.txt");
    std::vector<std::int32_t> numbers;
    report.onShow = [&numbers](const model::ErrorReport& r) { numbers.push_back(r.ErrNumber); };
    EXPECT_FALSE(owner.SwitchListOn());
    EXPECT_FALSE(owner.ListOn());
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{kErrFileWrite}));
    EXPECT_NE(report.ErrText[0].find("pic/_abc.txt"), std::string::npos);

    // The same through the output step, then the folder goes and the next frame is written.
    fs::create_directories(pic / "abc_default_0.bmp");
    WriteFrame();
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{kErrFileWrite, kErrFileWrite}));
    EXPECT_NE(report.ErrText[0].find("pic/abc_default_0.bmp"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(pic / "abc_default_0.bmp"));
    EXPECT_EQ(owner.FramesWritten(), 0);
    fs::remove(pic / "abc_default_0.bmp");
    WriteFrame();
    EXPECT_EQ(numbers.size(), 2u);
    EXPECT_EQ(owner.FramesWritten(), 1);
    EXPECT_EQ(formats::ReadBmpFile(pic / "abc_default_0.bmp", "f").width, 4);
}

TEST_F(WriteFaultTest, AFullDiskLeavesNoPartialFileAndKeepsTheOldOne) {
    if (!MountDisk(64 * 1024)) GTEST_SKIP() << "no full-disk test: cannot mount a tmpfs (" << mountError << ")";
    WriteFileAtomically(pic / "frame.bmp", "old frame", "frame.bmp");
    FillDisk();
    const auto before = Entries();
    ASSERT_EQ(before, (std::set<std::string>{"filler", "frame.bmp"}));
    for (const Writer& w : FrameWriters(state.OutputPalette)) {
        SCOPED_TRACE(w.name);
        ExpectWriteError([&] { w.write(frame, pic / "frame.bmp", "pic/frame.bmp"); }, "pic/frame.bmp");
        EXPECT_EQ(FileText(pic / "frame.bmp"), "old frame");
        EXPECT_EQ(Entries(), before);
    }
    std::vector<std::int32_t> numbers;
    report.onShow = [&numbers](const model::ErrorReport& r) { numbers.push_back(r.ErrNumber); };
    WriteFrame();
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{kErrFileWrite}));
    EXPECT_NE(report.ErrText[0].find("No space left"), std::string::npos) << report.ErrText[0];
    EXPECT_EQ(Entries(), before);
    EXPECT_FALSE(view.EngineHalted);

    fs::remove(pic / "filler");
    for (const Writer& w : FrameWriters(state.OutputPalette)) {
        SCOPED_TRACE(w.name);
        w.write(frame, pic / "frame.bmp", "pic/frame.bmp");
        ExpectWholeBmp(pic / "frame.bmp");
    }
    WriteFrame();
    EXPECT_EQ(owner.FramesWritten(), 1);
}

TEST_F(WriteFaultTest, TheListHoldsOnlyWholeEntriesWhenTheDiskFills) {
    if (!MountDisk(8 * 1024)) GTEST_SKIP() << "no full-disk test: cannot mount a tmpfs (" << mountError << ")";
    list.Open(pic / "_abc.txt", "pic/_abc.txt");
    const std::string header = ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n";
    // Entries of 41 bytes do not divide the disk's pages, so the one that meets the end of the disk
    // is cut inside.
    const std::string entry[] = {"abc_walk_0001.pcx", "5", "001", "-123", "4567"};
    int written = 0;
    bool failed = false;
    for (int i = 0; i < 1000 && !failed; ++i) {
        try {
            list.WriteLines(entry);
            ++written;
        } catch (const Error& e) {
            failed = true;
            EXPECT_EQ(e.number(), kErrFileWrite);
            EXPECT_NE(e.description().find("pic/_abc.txt"), std::string::npos);
        }
    }
    ASSERT_TRUE(failed) << "the disk never filled";
    EXPECT_FALSE(list.IsOpen());
    std::string expected = header;
    for (int i = 0; i < written; ++i) expected += "abc_walk_0001.pcx\r\n5\r\n001\r\n-123\r\n4567\r\n";
    const std::string text = FileText(pic / "_abc.txt");
    EXPECT_EQ(text.size(), expected.size()) << "the list ends in: " << text.substr(text.size() - std::min<std::size_t>(text.size(), 60));
    EXPECT_TRUE(text == expected);

    // Switched on again once there is room, the list starts afresh and takes entries.
    list.Open(pic / "_abc.txt", "pic/_abc.txt");
    list.WriteLines(entry);
    list.Close();
    EXPECT_EQ(FileText(pic / "_abc.txt"), header + "abc_walk_0001.pcx\r\n5\r\n001\r\n-123\r\n4567\r\n");
}

// What is at an output's name is replaced, never written through: a symbolic link's target and a
// hard link's other name keep their contents. A replaced file keeps its permission bits; a new one
// gets those the umask leaves.
TEST_F(WriteFaultTest, OutputNamesAreReplacedNotWrittenThroughAndKeepTheirPermissions) {
    const std::string entry[] = {"abc_walk_0001.pcx", "5", "001", "0", "0"};
    std::vector<Writer> writers = FrameWriters(state.OutputPalette);
    writers.push_back({"sffmaker list", [this, &entry](const Picture&, const fs::path& f, const std::string& s) {
                           list.Open(f, s);
                           list.WriteLines(entry);
                           list.Close();
                       }});
    const fs::path outside = root / "outside";
    const fs::path name = pic / "out";
    const auto mode = [](const fs::path& p) { return fs::symlink_status(p).permissions() & fs::perms::mask; };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        for (const bool symbolic : {true, false}) {
            SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
            fs::remove(name);
            WriteFileAtomically(outside, "target", "outside");
            if (symbolic) {
                fs::create_symlink(outside, name);
            } else {
                fs::create_hard_link(outside, name);
            }
            w.write(frame, name, "pic/out");
            EXPECT_EQ(FileText(outside), "target");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            EXPECT_EQ(fs::hard_link_count(name), 1u);
            EXPECT_NE(FileText(name), "target");
        }
        for (const fs::perms kept : {fs::perms::owner_read | fs::perms::owner_write,
                                     fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec}) {
            fs::permissions(name, kept);
            w.write(frame, name, "pic/out");
            EXPECT_EQ(mode(name), kept);
        }
        fs::remove(name);
        const mode_t old = ::umask(027);
        w.write(frame, name, "pic/out");
        ::umask(old);
        EXPECT_EQ(mode(name), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(Entries(), (std::set<std::string>{"out"}));
    }
}

// A frame whose write failed gets no list entry; the list names only frames that exist.
TEST_F(WriteFaultTest, AFrameThatWasNotWrittenGetsNoListEntry) {
    const int walk = AddAnim("walk", 5);
    model.CurrentAnim = walk;
    ASSERT_TRUE(owner.SwitchListOn());
    fs::create_directories(pic / "abc_walk_s001.bmp");
    std::vector<std::int32_t> numbers;
    report.onShow = [&numbers](const model::ErrorReport& r) { numbers.push_back(r.ErrNumber); };
    WriteFrame();
    WriteFrame();
    owner.SwitchListOff();
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{kErrFileWrite}));
    const std::string text = FileText(pic / "_abc.txt");
    EXPECT_EQ(text.find("s001"), std::string::npos) << text;
    EXPECT_EQ(text.find(";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\nabc_walk_s002.pcx\r\n5\r\n002\r\n"), 0u)
        << text;
}

// A frame whose name the file system cannot take is written unnamed and then cannot be linked in:
// the output step reports error 75 and lists nothing for it.
TEST_F(WriteFaultTest, AFrameThatCannotBeLinkedInIsAnErrorAndNotListed) {
    const int walk = AddAnim(std::string(300, 'w'), 5);
    model.CurrentAnim = walk;
    ASSERT_TRUE(owner.SwitchListOn());
    std::vector<std::int32_t> numbers;
    report.onShow = [&numbers](const model::ErrorReport& r) { numbers.push_back(r.ErrNumber); };
    WriteFrame();
    owner.SwitchListOff();
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{kErrFileWrite}));
    EXPECT_NE(report.ErrText[0].find("File name too long"), std::string::npos) << report.ErrText[0];
    EXPECT_EQ(owner.FramesWritten(), 0);
    EXPECT_EQ(FileText(pic / "_abc.txt").find("www"), std::string::npos);
    EXPECT_EQ(Entries(), (std::set<std::string>{"_abc.txt"}));
}

}  // namespace
}  // namespace tev::render

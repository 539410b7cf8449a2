/*
 * Tests the command-line modes (RunExport, RunCheck, RunSff and RunAir) by calling them in-process
 * against a private application folder that holds a copy of the test characters. Each test fixture
 * builds that folder, and Run puts `--home` in front of the arguments and captures standard output
 * and standard error around the call. The tests check four things: the exit status, the wording of
 * the messages, the exact bytes of the frame list and animation file, and golden sizes and hashes
 * of the written frames. Across the tests the status is 0 for success, 1 for an error while
 * working, 2 for bad arguments and 128 plus the signal number after a stop. Two streambuf classes
 * redirect std::cout or std::cerr and raise a signal at a chosen line end, so a stop can be forced
 * partway through a run.
 */
#include "app/commands.h"

#include "base/files.h"
#include "base/folder_lock.h"
#include "base/text_encoding.h"
#include "formats/bmp_reader.h"
#include "formats/pcx.h"

#include <gtest/gtest.h>

#include "../render/image_check.h"

#include <array>
#include <csignal>
#include <streambuf>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

namespace tev::app {
namespace {

namespace fs = std::filesystem;

using render::testing::Fnv1a;
using render::testing::Identify;

// The status a mode returned and everything it printed while it ran, so a test can check the
// message as well as the status.
struct ExportRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Each test runs in its own folder under the system temp directory, named from the process id and
// the test name. Two test processes, or two tests, therefore never share frames, lists or folder
// locks.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("tev-export-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing the folder first means a folder left over by an earlier crashed run cannot add
        // stale files to PicFiles or leave a lock behind.
        fs::remove_all(home);
        fs::create_directories(home);
        // The characters are copied rather than used in place, so tests can rewrite definitions
        // and part images freely without touching the source tree.
        fs::copy(fs::path(TEV_SOURCE_DIR) / "tests" / "data" / "render" / "chars", home / "chars",
                 fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(home); }

    // Export is Run with RunExport, the mode that most tests call.
    ExportRun Export(std::vector<std::string> args) { return Run(RunExport, std::move(args)); }

    // A command-line mode run on the test's application folder.
    ExportRun Run(int (*mode)(std::vector<std::string>, const char*), std::vector<std::string> args) {
        // The `--home` pair goes ahead of the caller's arguments, so every run reads and writes
        // only this test's folder. Tests that swap std::cout or std::cerr for a signalling buffer
        // call the mode directly instead, because Run captures both streams itself.
        args.insert(args.begin(), {"--home", home.string()});
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        ExportRun run;
        // Capture has to start before the call and be collected after it: GetCapturedStdout and
        // GetCapturedStderr both end the capture and return what was written in between.
        run.status = mode(args, "tev");
        run.out = ::testing::internal::GetCapturedStdout();
        run.err = ::testing::internal::GetCapturedStderr();
        return run;
    }

    // Every file of the pic folder with its size and hash.
    std::map<std::string, std::pair<std::uintmax_t, std::uint64_t>> PicFiles() const {
        // The map is keyed and sorted by file name, so comparing it with a golden table does not
        // depend on the order in which the directory is listed. The pic folder must exist;
        // directory_iterator throws if it does not.
        std::map<std::string, std::pair<std::uintmax_t, std::uint64_t>> files;
        for (const auto& e : fs::directory_iterator(home / "pic")) {
            const std::string bytes = ReadFileBytes(e.path(), e.path().filename().string());
            files[e.path().filename().string()] = {bytes.size(), Fnv1a(bytes)};
        }
        return files;
    }

    // Prints the table of files for updating the golden values after a deliberate change.
    static void PrintGolden(const std::map<std::string, std::pair<std::uintmax_t, std::uint64_t>>& files) {
        // Nothing is printed unless TEV_PRINT_GOLDEN is set. The printf format copies the golden
        // table rows exactly, so the output can be pasted over a table after a change made on
        // purpose.
        if (std::getenv("TEV_PRINT_GOLDEN") == nullptr) return;
        for (const auto& [name, v] : files) {
            std::printf("        {\"%s\", {%ju, 0x%016jxull}},\n", name.c_str(), v.first, static_cast<std::uintmax_t>(v.second));
        }
    }

    fs::path home;
};

TEST_F(ExportTest, GoldenExportOfTheTestCharacter) {
    // tiny.ini has four animations: stand, swing, recut and never. Only one of the two scan
    // entries of "never" can fire, so it writes 1 of 2 frames and the total is 6 files.
    const ExportRun run = Export({"tiny.ini"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "stand: 1 of 1 frames written\n"
              "swing: 2 of 2 frames written\n"
              "recut: 2 of 2 frames written\n"
              "never: 1 of 2 frames written\n"
              "6 files written to " + (home / "pic").string() + "\n"
              "list: " + (home / "pic" / "_tiny.txt").string() + "\n");
    // The entry that cannot fire is named; the run does not hang on it.
    EXPECT_NE(run.err.find("in animation \"never\" these scan entries never fired: 2 (scan = 0, 4, 9)"),
              std::string::npos);
    // The list is written with CRLF line ends. It has three header comment lines, a ";--------"
    // line between animations, and five lines for each written frame: the frame name, which ends
    // in .pcx even though BMP files are written, then the scan number, a three-digit image index
    // within the animation, and two more numbers.
    EXPECT_EQ(ReadFileBytes(home / "pic" / "_tiny.txt", "list"),
              ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n"
              "tiny_stand_0000.pcx\r\n5\r\n000\r\n8\r\n15\r\n"
              ";--------\r\n"
              "tiny_swing_0000.pcx\r\n6\r\n000\r\n8\r\n27\r\n"
              "tiny_swing_0001.pcx\r\n6\r\n001\r\n8\r\n27\r\n"
              ";--------\r\n"
              "tiny_recut_0000.pcx\r\n7\r\n000\r\n8\r\n15\r\n"
              "tiny_recut_0001.pcx\r\n7\r\n001\r\n8\r\n15\r\n"
              ";--------\r\n"
              "tiny_never_0000.pcx\r\n8\r\n000\r\n8\r\n15\r\n");
    const auto files = PicFiles();
    PrintGolden(files);
    // Seven entries: the list plus the six frames. never_0000, recut_0001 and stand_0000 share
    // both size and hash, so their files are byte for byte the same.
    const std::map<std::string, std::pair<std::uintmax_t, std::uint64_t>> golden = {
        {"_tiny.txt", {300, 0x316f0efadca42786ull}},
        {"tiny_never_0000.bmp", {1686, 0x9882dad64d0c6e29ull}},
        {"tiny_recut_0000.bmp", {1686, 0x6efcc88365f6e877ull}},
        {"tiny_recut_0001.bmp", {1686, 0x9882dad64d0c6e29ull}},
        {"tiny_stand_0000.bmp", {1686, 0x9882dad64d0c6e29ull}},
        {"tiny_swing_0000.bmp", {1858, 0x8fddcdb9cd2c4de8ull}},
        {"tiny_swing_0001.bmp", {1702, 0xac65b9b906a1e05cull}},
    };
    EXPECT_EQ(files, golden);
    // The re-cut frame shows the other rectangle (red), the next one the defined one (grey).
    const auto recut0 = formats::ReadBmpFile(home / "pic" / "tiny_recut_0000.bmp", "r0");
    const auto recut1 = formats::ReadBmpFile(home / "pic" / "tiny_recut_0001.bmp", "r1");
    // Palette index 1 at x 8, y 30 in the first re-cut frame, and index 3 at the same point in the
    // next frame.
    EXPECT_EQ(recut0.At(8, 30), 1);
    EXPECT_EQ(recut1.At(8, 30), 3);
    for (const auto& [name, v] : files) {
        if (name.ends_with(".bmp")) {
            // Identify returns no value when it cannot give a result. In that case the check is
            // skipped, so the test still passes without it.
            if (auto seen = Identify(home / "pic" / name)) {
                const auto image = formats::ReadBmpFile(home / "pic" / name, name);
                EXPECT_EQ(*seen, std::to_string(image.width) + " " + std::to_string(image.height) + " 8") << name;
            }
        }
    }
}

TEST_F(ExportTest, OptionsChooseAnimationsColoursListAndSize) {
    // Animation indices count from 0, so `--anim 2` picks only "recut". With `--no-list` the two
    // frames are the only files in pic.
    ExportRun run = Export({"tiny.ini", "--anim", "2", "--colors", "24", "--no-list", "--size", "100x80"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "recut: 2 of 2 frames written");
    EXPECT_NE(run.out.find("list: none"), std::string::npos);
    const auto files = PicFiles();
    ASSERT_EQ(files.size(), 2u);
    const std::string bmp = ReadFileBytes(home / "pic" / "tiny_recut_0000.bmp", "f");
    // Byte 28 of a BMP file is the bits-per-pixel field of its info header. With `--colors 24` it
    // must read 24.
    EXPECT_EQ(bmp[28], 24);
    if (auto seen = Identify(home / "pic" / "tiny_recut_0000.bmp")) {
        EXPECT_EQ(*seen, "16 38 8");
    }

    // This second run writes into the pic folder left by the first one; it picks "swing" and the
    // system palette.
    run = Export({"tiny.ini", "--anim", "1", "--colors", "system"});
    EXPECT_EQ(run.status, 0);
    const auto image = formats::ReadBmpFile(home / "pic" / "tiny_swing_0000.bmp", "s");
    EXPECT_EQ(image.palette[250], (formats::PaletteEntry{0, 255, 0, 0}));
}

// An export that writes no frame says why, fails, and leaves an earlier list as it was; one that
// writes frames puts its list in the earlier one's place.
TEST_F(ExportTest, NothingWrittenIsAFailureThatSaysWhyAndKeepsTheOldList) {
    // The old list sits at `_tiny.txt` because the list is named after the part image. All three
    // broken definitions use `res = tiny.bmp`, so each of them would replace exactly this file.
    fs::create_directories(home / "pic");
    WriteFileAtomically(home / "pic" / "_tiny.txt", "the old list", "_tiny.txt");
    const std::string parts =
        "tev v1.00\nbeginpart[0]\nres = tiny.bmp\nmax = 1\naxis = body\nbeginpart[1] body\nlayer = 1\n"
        "parent = 0\nrect = 0, 0, 16, 16\ncenter = 8, 15\npos = 0, 0, 0, 0\nendpart\nendpart\n";
    WriteFileAtomically(home / "chars" / "still.ini", parts + "part.anim[idle]\n1, 0, 4\n)\n", "still.ini");
    WriteFileAtomically(home / "chars" / "nogroup.ini", parts + "part.anim[idle]\nscan = 0, 4, 1\n1, 0, 4\n)\n",
                        "nogroup.ini");
    // In `scan = 0, 4, 9` the period is 4 and the position is 9. Positions only run from 0 to 3,
    // so the entry never fires and the animation marks no frame.
    WriteFileAtomically(home / "chars" / "never.ini", parts + "part.anim[idle]\nscannum = 2\nscan = 0, 4, 9\n1, 0, 4\n)\n",
                        "never.ini");
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"still.ini", "animation 0 \"idle\" has no scan lines"},
        {"nogroup.ini", "animation 0 \"idle\" has no scan number while the list is on"},
        {"never.ini", "animation 0 \"idle\": none of its scan entries fired"},
    };
    // Each broken definition must fail with status 1, give both the general and the specific
    // reason, and leave the old list byte for byte as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportRun run = Export({c.name});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no frame was written"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(home / "pic" / "_tiny.txt", "list"), "the old list");
    }
    // A successful export replaces the old list. `rfind(x, 0) == 0` is a starts-with test: the
    // list now begins with the new header.
    EXPECT_EQ(Export({"tiny.ini"}).status, 0);
    EXPECT_EQ(ReadFileBytes(home / "pic" / "_tiny.txt", "list").rfind(";========\r\n", 0), 0u);
    // Once the list has been replaced, no file starting with kTemporaryPrefix may remain in pic.
    for (const auto& e : fs::directory_iterator(home / "pic")) {
        EXPECT_NE(e.path().filename().string().rfind(kTemporaryPrefix, 0), 0u) << "left behind: " << e.path();
    }
}

// A part beyond the output canvas of the window's preview: the frame is written as the window
// writes it, with a warning that names the frame, the part and a size that holds it; --size auto
// (or that size) writes the whole frame without one.
TEST_F(ExportTest, AFrameCutOffByTheCanvasIsWrittenWithAWarningAndAutoSizeHoldsIt) {
    // The arm part is placed at x 300 from its parent, far outside the preview canvas, so the one
    // frame of "reach" is cut off.
    WriteFileAtomically(home / "chars" / "far.ini",
                        "tev v1.00\nbeginpart[0]\nres = tiny.bmp\nmax = 2\nbeginpart[1] body\nlayer = 1\nparent = 0\n"
                        "rect = 0, 0, 16, 16\ncenter = 8, 15\npos = 0, 0, 0, 0\nendpart\nbeginpart[2] arm\nlayer = 2\n"
                        "parent = \"body\"\nrect = 16, 0, 8, 12\ncenter = 4, 1\npos = 300, 0, 0, 0\nendpart\nendpart\n"
                        "part.anim[reach]\nscannum = 1\nscan = 0, 4, 1\n1, 0, 4\n)\n",
                        "far.ini");
    const ExportRun cut = Export({"far.ini", "--no-list"});
    // The frame is still written, clipped, but the export exits with 1 so that a script notices
    // the loss.
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("frame tiny_reach_0000.bmp is cut off"), std::string::npos) << cut.err;
    EXPECT_NE(cut.err.find("part 2 \"arm\""), std::string::npos) << cut.err;
    const auto size = cut.err.find("--size ");
    ASSERT_NE(size, std::string::npos);
    // Take the text after "--size " up to the next space; 7 is the length of "--size ". That text
    // is the size the warning suggests.
    const std::string suggested = cut.err.substr(size + 7, cut.err.find(' ', size + 7) - size - 7);
    const formats::IndexedImage clipped = formats::ReadBmpFile(home / "pic" / "tiny_reach_0000.bmp", "f");

    // Both the suggested size and `auto` must hold the whole frame: no warning is given, and the
    // BMP comes out wider than the clipped one.
    for (const std::string& option : {suggested, std::string("auto")}) {
        SCOPED_TRACE(option);
        const ExportRun whole = Export({"far.ini", "--no-list", "--size", option});
        EXPECT_EQ(whole.status, 0) << whole.err;
        EXPECT_EQ(whole.err.find("cut off"), std::string::npos);
        EXPECT_GT(formats::ReadBmpFile(home / "pic" / "tiny_reach_0000.bmp", "f").width, clipped.width);
    }
}

// --format pcx writes the frames the list names, each with the pixels and palette of the BMP frame
// of the same export, in both 256-colour modes, and the same list.
TEST_F(ExportTest, PcxFramesHoldWhatTheBmpFramesHold) {
    // For each 256-colour mode, the BMP export's list and decoded frames are kept, keyed by file
    // stem. Then pic is emptied and the same export is run as PCX, so the two can be compared
    // frame by frame.
    for (const char* colors : {"256", "system"}) {
        SCOPED_TRACE(colors);
        fs::remove_all(home / "pic");
        ASSERT_EQ(Export({"tiny.ini", "--colors", colors}).status, 0);
        const std::string bmpList = ReadFileBytes(home / "pic" / "_tiny.txt", "list");
        std::map<std::string, formats::IndexedImage> bmps;
        for (const auto& e : fs::directory_iterator(home / "pic")) {
            if (e.path().extension() == ".bmp") bmps[e.path().stem().string()] = formats::ReadBmpFile(e.path(), "f");
        }
        fs::remove_all(home / "pic");
        ASSERT_EQ(Export({"tiny.ini", "--colors", colors, "--format", "pcx"}).status, 0);
        EXPECT_EQ(ReadFileBytes(home / "pic" / "_tiny.txt", "list"), bmpList);
        std::size_t pcxs = 0;
        for (const auto& e : fs::directory_iterator(home / "pic")) {
            if (e.path().extension() == ".txt") continue;
            // The only files allowed besides the list are .pcx frames. Counting them against the
            // BMP map also catches a missing or extra frame.
            ASSERT_EQ(e.path().extension(), ".pcx");
            ++pcxs;
            const auto pcx = formats::DecodePcx(ReadFileBytes(e.path(), "f"), "f");
            const formats::IndexedImage& bmp = bmps.at(e.path().stem().string());
            EXPECT_EQ(pcx.width, bmp.width);
            EXPECT_EQ(pcx.indices, bmp.indices);
            EXPECT_EQ(pcx.palette, bmp.palette);
        }
        EXPECT_EQ(pcxs, bmps.size());
    }
    // PCX together with 24-bit colour, and an unknown format, are both argument errors (2),
    // rejected before anything is written.
    EXPECT_EQ(Export({"tiny.ini", "--format", "pcx", "--colors", "24"}).status, 2);
    EXPECT_EQ(Export({"tiny.ini", "--format", "gif"}).status, 2);
}

TEST_F(ExportTest, WrongArgumentsExitWith2AndErrorsWith1) {
    // No definition, an unsupported colour count, a zero width, a non-numeric animation and an
    // unknown option all give status 2.
    EXPECT_EQ(Export({}).status, 2);
    EXPECT_EQ(Export({"tiny.ini", "--colors", "16"}).status, 2);
    EXPECT_EQ(Export({"tiny.ini", "--size", "0x10"}).status, 2);
    EXPECT_EQ(Export({"tiny.ini", "--anim", "x"}).status, 2);
    EXPECT_EQ(Export({"tiny.ini", "--frobnicate"}).status, 2);
    ::testing::internal::CaptureStderr();
    // The mode is called directly so that the bad `--home` is the only one given. Even before a
    // definition is read, a missing folder is an argument error.
    EXPECT_EQ(RunExport({"--home", (home / "nowhere").string(), "tiny.ini"}, "tev"), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("nowhere is not a folder"), std::string::npos);
    const ExportRun missing = Export({"missing.ini"});
    // A definition that is missing is an error found while working (status 1), and it carries
    // error number 53.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("error 53: File not found: "), std::string::npos);
    const ExportRun badAnim = Export({"tiny.ini", "--anim", "9"});
    // `--anim 9` is a well-formed number but there are only four animations, so it is error 9 with
    // status 1 rather than an argument error.
    EXPECT_EQ(badAnim.status, 1);
    EXPECT_NE(badAnim.err.find("error 9:"), std::string::npos);
}

TEST_F(ExportTest, ASecondWriterOnTheSameFolderEndsWith1AndWritesNothing) {
    fs::create_directories(home / "pic");
    {
        // A FolderLock on the application folder, such as the window takes, makes this export the
        // second writer. It must give up with status 1 before writing any frame.
        const FolderLock window(home);
        ASSERT_EQ(window.state(), FolderLock::State::Acquired);
        const ExportRun run = Export({"tiny.ini"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("already running with the application folder " + home.string()), std::string::npos)
            << run.err;
        EXPECT_TRUE(PicFiles().empty());
    }
    // Once the lock's scope has ended it is released, and the same folder exports normally.
    EXPECT_EQ(Export({"tiny.ini", "--anim", "0"}).status, 0);
}

// Standard output that raises `signal` when the first progress line ends: a signal arriving while
// the export is under way.
// Raises `signal` once, at the end of line `line` of standard output (1: the first).
class SignalAtFirstLine : public std::streambuf {
public:
    // `left_` counts down the line ends still to pass before the signal is raised.
    explicit SignalAtFirstLine(int signal, int line = 1) : signal_(signal), left_(line) {}

protected:
    int overflow(int c) override {
        // No put area is ever set up, so every character reaches overflow; characters are counted
        // here and then dropped. `left_` reaches zero only once, because after that it keeps going
        // negative, so the signal is raised just once. Returning `c` reports success to the
        // stream.
        if (c == '\n' && --left_ == 0) std::raise(signal_);
        return c;
    }

private:
    int signal_;
    int left_;
};

TEST_F(ExportTest, AStopSignalEndsTheExportAfterAWholeFrame) {
    const struct {
        int signal;
        int status;
        const char* name;
    } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home / "pic");
        fs::create_directories(home / "pic");
        WriteFileAtomically(home / "pic" / "_tiny.txt", "the old list", "_tiny.txt");
        std::signal(c.signal, SIG_DFL);  // not ignored, whatever ran the tests
        // Raising a signal whose action is SIG_DFL would end the test process, so the expected
        // status can only come back if RunExport handles the signal while it runs.
        SignalAtFirstLine out(c.signal);
        std::streambuf* old = std::cout.rdbuf(&out);
        ::testing::internal::CaptureStderr();
        const int status = RunExport({"--home", home.string(), "tiny.ini"}, "tev");
        const std::string err = ::testing::internal::GetCapturedStderr();
        // std::cout is pointed back at its own buffer before `out` goes out of scope at the end of
        // the iteration, so it never refers to a destroyed streambuf.
        std::cout.rdbuf(old);

        // The first animation ("stand", one frame) is done; the export stops before the next frame.
        EXPECT_EQ(status, c.status);
        EXPECT_NE(err.find(std::string("stopped by ") + c.name + ", frames written: 1 "), std::string::npos)
            << err;
        const auto files = PicFiles();
        std::vector<std::string> names;
        for (const auto& [name, v] : files) names.push_back(name);
        // Only the old list and the one frame of "stand" are present; nothing of "swing" was
        // started.
        EXPECT_EQ(names, (std::vector<std::string>{"_tiny.txt", "tiny_stand_0000.bmp"}));
        // The list of the stopped export would not name every frame: the earlier one stays.
        EXPECT_EQ(ReadFileBytes(home / "pic" / "_tiny.txt", "list"), "the old list");
    }
}

// A definition whose animation "never" makes an action but writes no frame, and whose animations
// "late" and "later" each have an entry that marks its frame far into them.
void WriteLateScans(const fs::path& home) {
    // Scan entries read as `scan = a, period, position`. "never" has position 20 in a period of
    // 10, so it never fires. "late" marks ticks 0, 11000 and 20000. "early" stays under 10000
    // ticks. "later" marks tick 99998.
    std::string text =
        "tev v1.00\nbeginpart[0]\nres = tiny.bmp\nmax = 1\naxis = body\nbeginpart[1] body\nlayer = 1\n"
        "rect = 0, 0, 16, 16\ncenter = 8, 15\nendpart\nendpart\n"
        "part.anim[never]\nscannum = 1\nscan = 0, 10, 20\n)\n"
        "part.anim[late]\n1l, 10, 20, 1\nscannum = 2\nscan = 0, 20, 0\nscan = 0, 12000, 11000\n"
        "scan = 0, 30000, 20000\n)\n"
        "part.anim[early]\nscannum = 3\nscan = 0, 20, 0\nscan = 5, 10005, 9995\n)\n"
        "part.anim[later]\nscannum = 4\nscan = 0, 100000, 99998\n)\n";
    WriteFileAtomically(home / "chars" / "late.ini", text, "late.ini");
}

TEST_F(ExportTest, ScanPositionsBeyondTenThousandTicksAreWarnedOfWithThePlayTimeTheyMean) {
    WriteLateScans(home);
    // 20000 ticks at 15 ms is 300000 ms, which is 5 min 0 s. The entry at 11000 is the "1 more
    // entry beyond 10000 ticks".
    const std::string late = ": warning: animation 1 \"late\": scan entry 3 (scan = 0, 30000, 20000) marks tick 20000, "
                             "5 min 0 s of play at 15 ms a tick (and 1 more entry beyond 10000 ticks); every tick "
                             "up to there is played\n";
    // 99998 ticks at 15 ms is 1499970 ms, 24 min 59.97 s, and it is shown as 25 min 0 s.
    const std::string later = ": warning: animation 3 \"later\": scan entry 1 (scan = 0, 100000, 99998) marks tick "
                              "99998, 25 min 0 s of play at 15 ms a tick; every tick up to there is played\n";
    const ExportRun check = Run(RunCheck, {"late.ini"});
    EXPECT_EQ(check.status, 0);
    // check plays every animation, so it warns of both "late" and "later", each line prefixed with
    // the mode name.
    EXPECT_EQ(check.err, "tev check" + late + "tev check" + later);
    EXPECT_NE(check.out.find("played: 4 animations with scan lines, 6 frames composed and trimmed"), std::string::npos)
        << check.out;
    // `--anim` may be given more than once; this exports only "early" and "late", so no warning
    // about "later" appears.
    const ExportRun exported = Export({"late.ini", "--anim", "2", "--anim", "1"});
    EXPECT_EQ(exported.status, 0);
    // The entry that cannot fire is warned of as the definition loads.
    EXPECT_EQ(exported.err.substr(0, exported.err.find('\n') + 1),
              "tev export: warning 2010: chars/late.ini, line 14: scan = 0, 10, 20 in animation \"never\": its "
              "position 20 is at or beyond its period of 10 ticks (positions run from 0 to 9), so the entry never "
              "fires and marks no frame.\n");
    EXPECT_EQ(exported.err.substr(exported.err.find('\n') + 1), "tev export" + late);
    // All three scan entries of "late" fire, including the one that is 20000 ticks in, because
    // every tick up to it is played.
    EXPECT_NE(exported.out.find("late: 3 of 3 frames written"), std::string::npos) << exported.out;
}

// Standard error that raises `signal` when its first line ends, and keeps what was written.
class SignalAtFirstErrorLine : public std::streambuf {
public:
    // Keeps every character written, since stderr is not captured in this test. `raised_` makes
    // sure the signal is raised only at the first line end.
    explicit SignalAtFirstErrorLine(int signal) : signal_(signal) {}
    std::string text;

protected:
    int overflow(int c) override {
        text += static_cast<char>(c);
        if (c == '\n' && !raised_) {
            raised_ = true;
            std::raise(signal_);
        }
        return c;
    }

private:
    int signal_;
    bool raised_ = false;
};

// The dry runs of check, of export's automatic size and of air ask for a stop before every tick:
// a signal that comes with the first warning (or note) ends each before its next tick, with
// nothing written.
TEST_F(ExportTest, AStopSignalEndsEveryDryRunBetweenTwoTicks) {
    WriteLateScans(home);
    // Each case gives the mode, its arguments, the signal sent, the expected status, a phrase that
    // must appear in stderr, and a phrase that must not appear in stdout, the one that marks a
    // finished run.
    const struct {
        int (*mode)(std::vector<std::string>, const char*);
        std::vector<std::string> args;
        int signal;
        int status;
        std::string said;
        const char* notSaid;
    } cases[] = {
        {RunCheck, {"late.ini"}, SIGINT, 130, "tev check: stopped by SIGINT after 0 of 4 animations", "played:"},
        {RunExport, {"late.ini", "--size", "auto"}, SIGTERM, 143, "tev export: stopped by SIGTERM, frames written: 0",
         "preview size:"},
        {RunAir, {"late.ini", "-o", (home / "x.air").string()}, SIGHUP, 129,
         "tev air: stopped by SIGHUP; " + (home / "x.air").string() + " is not written", "actions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        std::signal(c.signal, SIG_DFL);  // not ignored, whatever ran the tests
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--home", home.string()});
        SignalAtFirstErrorLine err(c.signal);
        std::streambuf* old = std::cerr.rdbuf(&err);
        ::testing::internal::CaptureStdout();
        // The first stderr line is a warning about late.ini, so the signal arrives while the mode
        // is still inside its dry run.
        const int status = c.mode(args, "tev");
        const std::string out = ::testing::internal::GetCapturedStdout();
        std::cerr.rdbuf(old);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(err.text.find(c.said), std::string::npos) << err.text;
        EXPECT_EQ(out.find(c.notSaid), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(home / "x.air"));
        // Neither the animation file nor any frame of "late" may exist after any of the stopped
        // runs.
        EXPECT_FALSE(fs::exists(home / "pic" / "tiny_late_0000.bmp"));
    }
}

// A pic "folder" that is a file cannot be locked: no writer could be kept out, so nothing starts.
TEST_F(ExportTest, APicFolderThatCannotBeLockedIsReportedAndExitsWith1) {
    { std::ofstream(home / "pic") << "a file in the way"; }
    // A plain file named pic stands where the folder should be, so no lock can be taken and the
    // export must not begin at all.
    const ExportRun run = Export({"tiny.ini", "--anim", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tev export: error 70: Cannot lock the pic folder " + (home / "pic").string()),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    // The file that was in the way is left with its own content.
    EXPECT_EQ(ReadFileBytes(home / "pic", "pic"), "a file in the way");
}

TEST_F(ExportTest, RepairsOfTheDefinitionAreReportedButDoNotFailTheExport) {
    // Part 2 names a parent above the part count: the reader reports it and makes part 1 the parent.
    std::string text = "tev v1.00\nbeginpart[0]\nres = tiny.bmp\nmax = 2\naxis = body\n"
                       "beginpart[1] body\nlayer = 1\nrect = 0, 0, 16, 16\ncenter = 8, 15\nendpart\n"
                       "beginpart[2] arm\nlayer = 2\nparent = 7\nrect = 16, 0, 8, 12\nendpart\nendpart\n"
                       "part.anim[stand]\nscannum = 5\nscan = 0, 4, 1\n)\n";
    { std::ofstream(home / "chars" / "repair.ini", std::ios::binary) << text; }
    // The definition has `max = 2`, so parent 7 is out of range. The reader reports it with number
    // 1030 and goes on, and the export still succeeds.
    const ExportRun run = Export({"repair.ini"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("report 1030: Parent Index out of range"), std::string::npos);
    EXPECT_TRUE(fs::exists(home / "pic" / "tiny_stand_0000.bmp"));  // named after the part image
}

TEST_F(ExportTest, TrueColourPartImagesAreRefusedByName) {
    std::string bytes = ReadFileBytes(home / "chars" / "tiny.bmp", "tiny.bmp");
    // Byte 28 is the bits-per-pixel field of the BMP info header. Setting it to 24 makes tiny.bmp
    // claim to be a true-colour image.
    bytes[28] = 24;
    { std::ofstream(home / "chars" / "tiny.bmp", std::ios::binary) << bytes; }
    const ExportRun run = Export({"tiny.ini"});
    EXPECT_EQ(run.status, 1);
    // The error names the image by its path relative to the application folder, not by its full
    // path.
    EXPECT_NE(run.err.find("error 321: part image must be a 256-colour indexed bitmap: chars/tiny.bmp"),
              std::string::npos);
}

// The shipped sample character: every marked frame of every animation, with its list.
TEST_F(ExportTest, SampleCharacterExportsEveryScannedFrame) {
    const fs::path sample = fs::path(TEV_SOURCE_DIR) / "data" / "chars";
    // The test is skipped, not failed, when the sample character is not there.
    if (!fs::exists(sample / "20.ini")) GTEST_SKIP() << "the sample character is not there";
    fs::remove_all(home / "chars");
    fs::copy(sample, home / "chars", fs::copy_options::recursive);
    const ExportRun run = Export({"20.ini"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto files = PicFiles();
    PrintGolden(files);
    // Each frame has five list lines and a file of the size its header promises.
    const std::string list = ReadFileBytes(home / "pic" / "_20.txt", "list");
    std::size_t frames = 0;
    for (const auto& [name, v] : files) {
        if (!name.ends_with(".bmp")) continue;
        ++frames;
        const std::string pcx = name.substr(0, name.size() - 4) + ".pcx\r\n";
        EXPECT_NE(list.find(pcx), std::string::npos) << name;
        const auto image = formats::ReadBmpFile(home / "pic" / name, name);
        // BMP rows are padded to a multiple of 4 bytes. The 1078 bytes below are the 14-byte file
        // header, the 40-byte info header and 256 four-byte palette entries. A frame 13 pixels
        // wide and 20 high is 1078 + 16 × 20 = 1398 bytes.
        const std::uintmax_t stride = (static_cast<std::uintmax_t>(image.width) + 3) / 4 * 4;
        EXPECT_EQ(v.first, 1078 + stride * static_cast<std::uintmax_t>(image.height)) << name;
        if (auto seen = Identify(home / "pic" / name)) {
            EXPECT_EQ(*seen, std::to_string(image.width) + " " + std::to_string(image.height) + " 8") << name;
        }
    }
    EXPECT_GT(frames, 0u);
    EXPECT_NE(run.out.find(std::to_string(frames) + " files written"), std::string::npos);
    std::size_t lines = 0;
    for (const char c : list) lines += c == '\n';
    std::size_t separators = 0;
    // Searching again from `at + 1` counts every separator; the next match cannot start inside the
    // one just found.
    for (std::size_t at = list.find(";--------"); at != std::string::npos; at = list.find(";--------", at + 1)) ++separators;
    // The list has 3 header lines, one line per separator, and 5 lines per frame. Any other count
    // means a frame is missing from the list or has an entry that is the wrong length.
    EXPECT_EQ(lines, 3 + separators + 5 * frames);
    const std::map<std::string, std::pair<std::uintmax_t, std::uint64_t>> golden = {
        {"20_hit_0000.bmp", {6886, 0xad99f3b90c53c7cfull}},
        {"20_hit_0001.bmp", {7422, 0xe5fdc942b230f77eull}},
        {"20_jump_0000.bmp", {7366, 0x47e181e9331f7aceull}},
        {"20_jump_0001.bmp", {6954, 0x3af8fee846e94b7full}},
        {"20_jump_0002.bmp", {8302, 0x627f29080395faefull}},
        {"20_kick_0000.bmp", {8134, 0x4acf776ea33b540cull}},
        {"20_kick_0001.bmp", {11578, 0xc82b9a99e720eae4ull}},
        {"20_kick_0002.bmp", {12078, 0x11e03fc3c2345bfbull}},
        {"20_kick_0003.bmp", {9078, 0xda6a807538ead726ull}},
        {"20_punch_0000.bmp", {8078, 0x0ba2a9a8689f469full}},
        {"20_punch_0001.bmp", {9578, 0x87aed66f51aea230ull}},
        {"20_punch_0002.bmp", {10006, 0x894577132937ab80ull}},
        {"20_punch_0003.bmp", {8578, 0x109049fbde42cf4full}},
        {"20_stand_0000.bmp", {7630, 0xfaf9f00f66386a77ull}},
        {"20_stand_0001.bmp", {8078, 0x0b9ffd63c8254930ull}},
        {"20_walk_0000.bmp", {9510, 0xbb71f4805f448c2eull}},
        {"20_walk_0001.bmp", {9646, 0x0bb77bb3e8a2e2deull}},
        {"20_walk_0002.bmp", {9142, 0x1cf701e69f38227bull}},
        {"20_walk_0003.bmp", {8078, 0xda93e92bd1f22633ull}},
        {"20_walk_0004.bmp", {9014, 0x069f54a24ea86489ull}},
        {"20_walk_0005.bmp", {8638, 0x8c6d842cd97d4ec4ull}},
        {"20_walk_0006.bmp", {8638, 0x435fabb8f0383e6cull}},
        {"20_walk_0007.bmp", {8578, 0xd79bf6632a503c35ull}},
        {"_20.txt", {948, 0x1d43a7e666370bf4ull}},
    };
    // The whole table is compared at once, and a failure says how to regenerate it rather than
    // dumping both maps.
    if (files != golden) {
        ADD_FAILURE() << "the sample's frames differ from the recorded ones; when the sample or the "
                         "renderer changed on purpose, run with TEV_PRINT_GOLDEN=1 and update the table";
    }
}

TEST_F(ExportTest, TheRunsArchiveAndAnimationFileAreWhatTheCommandsMakeFromItsList) {
    const std::string sff = (home / "a.sff").string(), air = (home / "a.air").string();
    const std::string list = (home / "pic" / "_tiny.txt").string(), again = (home / "b").string();
    // Both frame formats with both archive versions. Each time, the archive from the export must
    // equal the one RunSff builds from the same list.
    for (const char* format : {"bmp", "pcx"}) {
        for (const char* version : {"1", "2"}) {
            SCOPED_TRACE(std::string(format) + " " + version);
            fs::remove_all(home / "pic");
            const ExportRun run = Export({"tiny.ini", "--format", format, "--sff", sff, "--sff-version", version, "--air", air});
            ASSERT_EQ(run.status, 0) << run.err;
            // The frame of "never" is the picture of the frame before it, the last of "recut".
            EXPECT_NE(run.out.find("a.sff: 5 sprites stored, 1 linked"), std::string::npos) << run.out;
            EXPECT_EQ(ReadFileBytes(home / "pic" / (std::string("tiny_never_0000.") + format), "n"),
                      ReadFileBytes(home / "pic" / (std::string("tiny_recut_0001.") + format), "r"));
            ASSERT_EQ(Run(RunSff, {list, "-o", again, "--sff-version", version}).status, 0);
            EXPECT_EQ(ReadFileBytes(again, "b"), ReadFileBytes(sff, "a"));
        }
    }
    // RunAir, run on the definition alone, must produce the same animation file that the export
    // wrote.
    ASSERT_EQ(Run(RunAir, {"tiny.ini", "-o", again}).status, 0);
    EXPECT_EQ(ReadFileBytes(again, "b"), ReadFileBytes(air, "a"));
    // From the scan lines: stand writes at 1 of 4; swing at 2 and 6 of 8; recut at 0 and 2 of 4;
    // "never" at 1 of 4. 4 preview ticks are 4 engine ticks, 2 are 2. Each element has the hurt box
    // of the part other than the axis part; in "swing" only the axis part is drawn.
    const std::string box = " Clsn2[0] = -4, 11, 4, 23\r\n";
    EXPECT_EQ(ReadFileBytes(air, "a"),
              "; tiny.ini\r\n"
              "\r\n[Begin Action 5]\r\n; stand\r\nClsn2: 1\r\n" + box + "5, 0, 0, 0, 4\r\n"
              "\r\n[Begin Action 6]\r\n; swing\r\n6, 0, 0, 0, 4\r\n6, 1, 0, 0, 4\r\n"
              "\r\n[Begin Action 7]\r\n; recut\r\nClsn2Default: 1\r\n" + box + "7, 0, 0, 0, 2\r\n7, 1, 0, 0, 2\r\n"
              "\r\n[Begin Action 8]\r\n; never\r\nClsn2: 1\r\n" + box + "8, 0, 0, 0, 4\r\n");
    // --anim limits the animation file to the animations exported.
    ASSERT_EQ(Export({"tiny.ini", "--anim", "1", "--air", air, "--no-list"}).status, 0);
    // After `--anim 1` only "swing" (action 6) is in the file, and "stand" (action 5) is gone.
    EXPECT_EQ(ReadFileBytes(air, "a").find("Action 5"), std::string::npos);
    EXPECT_NE(ReadFileBytes(air, "a").find("Action 6"), std::string::npos);
}

TEST_F(ExportTest, ArchiveErrorsNameTheFileAndLineAndLeaveAnEarlierArchiveAlone) {
    // The export is run with `--colors 24` so that deep.bmp, copied from a frame, is a 24-bit
    // image that an archive must refuse.
    ASSERT_EQ(Export({"tiny.ini", "--colors", "24"}).status, 0);
    const fs::path out = home / "old.sff";
    const auto write = [](const fs::path& path, const std::string& text) { WriteFileAtomically(path, text, "f"); };
    write(out, "earlier");
    fs::copy_file(home / "pic" / "tiny_stand_0000.bmp", home / "pic" / "deep.bmp");
    // The broken lists are: a missing frame, a 24-bit frame, a record cut short after four of its
    // five lines, a group beyond 16 bits, and a list with no sprites. Each must fail with status 1
    // and leave the earlier archive untouched.
    const struct {
        const char* list;
        const char* said;
    } cases[] = {
        {";x\nmissing.pcx\n5\n0\n0\n0\n", "error 53: File not found: pic/missing.pcx (list line 2)"},
        {"deep.bmp\n5\n0\n0\n0\n", "error 321: pic/deep.bmp is a 24-bit frame; a sprite archive needs 256-colour frames"},
        {"deep.bmp\n5\n0\n0\n", "error 321: pic/l.txt line 1: the list ends inside"},
        {"deep.bmp\n65536\n0\n0\n0\n", "error 321: pic/l.txt line 2: the group number 65536 is outside 0 to 65535"},
        {"; nothing\n", "error 321: pic/l.txt lists no sprites"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        write(home / "pic" / "l.txt", c.list);
        // Paths as a user types them, relative to the current folder.
        const fs::path cwd = fs::current_path();
        // The relative paths are resolved from the application folder. The working folder is put
        // back straight after the call, before any check, so later tests are not run from it.
        fs::current_path(home);
        const ExportRun run = Run(RunSff, {"pic/l.txt", "-o", "old.sff"});
        fs::current_path(cwd);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(out, "o"), "earlier");
    }
    // An unknown archive version, no `-o`, RunAir without `-o`, `--sff-version` without `--sff`,
    // and `--sff` with 24-bit colour are all argument errors.
    EXPECT_EQ(Run(RunSff, {"l.txt", "-o", out.string(), "--sff-version", "3"}).status, 2);
    EXPECT_EQ(Run(RunSff, {"l.txt"}).status, 2);
    EXPECT_EQ(Run(RunAir, {"tiny.ini"}).status, 2);
    EXPECT_EQ(Export({"tiny.ini", "--sff-version", "2"}).status, 2);
    EXPECT_EQ(Export({"tiny.ini", "--sff", out.string(), "--colors", "24"}).status, 2);
}

TEST_F(ExportTest, ACharacterWithoutAnAxisPartHasNoArchiveAndSharedScanNumbersNoAnimationFile) {
    std::string definition = ReadFileBytes(home / "chars" / "tiny.ini", "d");
    // The search and the edits work on the decoded text, so they still apply if tiny.ini is stored
    // in another text encoding.
    const DecodedText text = DecodeText(definition);
    std::string noAxis = text.text;
    // 11 is the length of "axis = body"; removing that line leaves the definition without an axis
    // part.
    noAxis.erase(noAxis.find("axis = body"), 11);
    WriteFileAtomically(home / "chars" / "noaxis.ini", noAxis, "d");
    const ExportRun run = Export({"noaxis.ini", "--sff", (home / "x.sff").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--sff needs a definition with an axis part"), std::string::npos) << run.err;
    // `--sff` without an axis part is rejected as an argument error before the pic folder is even
    // created.
    EXPECT_FALSE(fs::exists(home / "pic"));

    std::string shared = text.text;
    // Renumbering "swing" from 6 to 5 gives two animations the same scan number, and so the same
    // action.
    shared.replace(shared.find("scannum = 6"), 11, "scannum = 5");
    WriteFileAtomically(home / "chars" / "shared.ini", shared, "d");
    const ExportRun air = Run(RunAir, {"shared.ini", "-o", (home / "x.air").string()});
    EXPECT_EQ(air.status, 1);
    EXPECT_NE(air.err.find("error 457: Two animations make action 5: \"stand\" and \"swing\""), std::string::npos)
        << air.err;
    EXPECT_FALSE(fs::exists(home / "x.air"));
}

// The list, the archive and the animation file of one export are one result: an error in any
// leaves every earlier one, and a stop once they are in place is no stop.
TEST_F(ExportTest, TheListArchiveAndAnimationFileAreReplacedTogetherOrNotAtAll) {
    const std::string sff = (home / "x.sff").string(), air = (home / "x.air").string();
    const fs::path list = home / "pic" / "_tiny.txt";
    std::string shared = DecodeText(ReadFileBytes(home / "chars" / "tiny.ini", "d")).text;
    shared.replace(shared.find("scannum = 6"), 11, "scannum = 5");
    WriteFileAtomically(home / "chars" / "shared.ini", shared, "d");
    fs::create_directories(home / "pic");
    // All three outputs start as "earlier". The failed export must leave every one of them as it
    // was, not just the file it failed on.
    for (const auto& path : {fs::path(sff), fs::path(air), list}) WriteFileAtomically(path, "earlier", "e");
    const ExportRun run = Export({"shared.ini", "--sff", sff, "--air", air});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error 457"), std::string::npos) << run.err;
    for (const auto& path : {fs::path(sff), fs::path(air), list}) EXPECT_EQ(ReadFileBytes(path, "e"), "earlier") << path;

    // SIGTERM once the archive is written (its line is the fifth): the export has finished.
    std::signal(SIGTERM, SIG_DFL);
    SignalAtFirstLine out(SIGTERM, 5);
    std::streambuf* old = std::cout.rdbuf(&out);
    ::testing::internal::CaptureStderr();
    // This run has no clashing numbers. The signal comes after the archive is in place, so the
    // export reports success and says nothing of a stop.
    const int status = RunExport({"--home", home.string(), "tiny.ini", "--sff", sff}, "tev");
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::cout.rdbuf(old);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err.find("stopped"), std::string::npos) << err;
    // Both the list and the archive were replaced by this run.
    EXPECT_NE(ReadFileBytes(list, "l"), "earlier");
    EXPECT_NE(ReadFileBytes(sff, "s"), "earlier");
}

// The character's build file: action numbers and sprite groups, loops, held elements and attack
// boxes; a mistake in it is reported with its file and line before anything is written.
TEST_F(ExportTest, TheBuildFileNumbersTheActionsAndItsMistakesWriteNothing) {
    const std::string sff = (home / "x.sff").string(), air = (home / "x.air").string();
    // stand becomes action 0 and is held; recut becomes action 70, loops from element 1, and has
    // an attack box on the arm in element 1.
    WriteFileAtomically(home / "chars" / "tiny.mugen",
                        "[stand]\naction = 0\nhold = yes\n[recut]\naction = 70\nloopstart = 1\nattack = arm : 1\n", "m");
    ExportRun run = Export({"tiny.ini", "--sff", sff, "--air", air});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadFileBytes(air, "a");
    // A held element is given the time -1.
    EXPECT_NE(text.find("[Begin Action 0]\r\n; stand\r\nClsn2: 1\r\n Clsn2[0] = -4, 11, 4, 23\r\n0, 0, 0, 0, -1\r\n"),
              std::string::npos) << text;
    // "Loopstart" comes before the element where the loop begins, and the Clsn1 box is attached
    // only to that element.
    EXPECT_NE(text.find("70, 0, 0, 0, 2\r\nLoopstart\r\nClsn1: 1\r\n Clsn1[0] = -4, 11, 4, 23\r\n70, 1, 0, 0, 2\r\n"),
              std::string::npos) << text;
    // The list keeps the scan numbers; the archive is the list's with the groups renumbered.
    EXPECT_NE(ReadFileBytes(home / "pic" / "_tiny.txt", "l").find("tiny_stand_0000.pcx\r\n5\r\n"), std::string::npos);
    const std::string built = ReadFileBytes(sff, "s");
    ASSERT_EQ(Export({"tiny.ini", "--sff", sff, "--no-mugen"}).status, 0);
    // Without the build file the archive's groups stay the scan numbers, so its bytes differ from
    // the archive built with it.
    EXPECT_NE(ReadFileBytes(sff, "s"), built);
    EXPECT_EQ(Run(RunAir, {"tiny.ini", "-o", air}).status, 0);
    // RunAir reads tiny.mugen by default, so it matches the export's animation file.
    EXPECT_EQ(ReadFileBytes(air, "a"), text);

    const std::pair<const char*, const char*> mistakes[] = {
        {"[stand]\naction = 6\n", "error 457: chars/tiny.mugen: two animations make action 6: \"stand\" and \"swing\""},
        {"[stand]\naction = 70000\n", "error 321: chars/tiny.mugen line 2: action 70000 is the sprite group"},
        {"[stand]\nloopstart = 1\n", "chars/tiny.mugen line 2: loopstart = 1 is outside the action of [stand], which has elements 0 to 0"},
        {"[recut]\nattack = arm : 1-2\n", "line 2: the attack's elements 1-2 lie outside the action of [recut]"},
        {"[swing]\nhurt = body | leg\n", "chars/tiny.mugen line 2: \"leg\" names no part of chars/tiny.ini"},
        {"[crouch]\n", "chars/tiny.mugen line 1: [crouch] names no animation of chars/tiny.ini"},
        {"[stand]\nhurt boxes = 9\n", "chars/tiny.mugen line 2: hurt boxes = 9 is outside 1 to 8"},
    };
    // Before each case pic and both outputs are removed. None of them may exist afterwards, which
    // shows the build file is checked before any file is written.
    for (const auto& [file, message] : mistakes) {
        fs::remove_all(home / "pic");
        fs::remove(sff);
        fs::remove(air);
        WriteFileAtomically(home / "chars" / "tiny.mugen", file, "m");
        run = Export({"tiny.ini", "--sff", sff, "--air", air});
        EXPECT_EQ(run.status, 1) << file;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(home / "pic")) << file;
        EXPECT_FALSE(fs::exists(sff) || fs::exists(air)) << file;
    }
    // `--mugen` and `--no-mugen` together are contradictory: status 2.
    EXPECT_EQ(Export({"tiny.ini", "--air", air, "--mugen", "x", "--no-mugen"}).status, 2);
    // A named build file that is missing is error 53 with status 1.
    run = Export({"tiny.ini", "--air", air, "--mugen", (home / "none.mugen").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error 53"), std::string::npos) << run.err;
    // Without --sff or --air the frames are written whatever the build file holds.
    EXPECT_EQ(Export({"tiny.ini"}).status, 0);
}

// The animation file's element times with scan entries of different periods, and scan numbers no
// archive can hold as a group.
TEST_F(ExportTest, ActionsLoopOverTheCommonPeriodAndGroupsStayWithinTheArchives) {
    std::string definition = DecodeText(ReadFileBytes(home / "chars" / "tiny.ini", "d")).text;
    // Frames at 0 and 20: the loop is 32 ticks (8 and 32), so the second shows 12 preview ticks.
    definition.replace(definition.find("scan = 0, 4, 0"), 14, "scan = 0, 8, 0");
    definition.replace(definition.find("scan = 0, 4, 2"), 14, "scan = 0, 32, 20");
    WriteFileAtomically(home / "chars" / "periods.ini", definition, "d");
    const std::string air = (home / "x.air").string();
    ASSERT_EQ(Run(RunAir, {"periods.ini", "-o", air}).status, 0);
    // The expected times 18 and 11 are the preview ticks 20 and 12 times 0.9, rounded (10.8
    // becomes 11), as is 8958 below.
    EXPECT_NE(ReadFileBytes(air, "a").find("7, 0, 0, 0, 18\r\n7, 1, 0, 0, 11\r\n"), std::string::npos)
        << ReadFileBytes(air, "a");

    // Periods of 9,973 and 9,967 ticks come round together only after 99.4 million: the action
    // loops over the longer, with a warning.
    std::string primes = definition;
    // 9973 × 9967 is about 99.4 million ticks, far more than 10000. The action therefore loops
    // over the longer period, and its element 1 runs from tick 20 to 9973, 9953 preview ticks.
    primes.replace(primes.find("scan = 0, 8, 0"), 14, "scan = 0, 9973, 0");
    primes.replace(primes.find("scan = 0, 32, 20"), 16, "scan = 0, 9967, 20");
    WriteFileAtomically(home / "chars" / "primes.ini", primes, "d");
    const ExportRun long_ = Run(RunAir, {"primes.ini", "-o", air});
    EXPECT_EQ(long_.status, 0);
    EXPECT_NE(long_.err.find("tev air: warning: the scan entries of animation 2 \"recut\" come round together only after "
                             "more than 10000 ticks; action 7 loops every 9973 ticks"),
              std::string::npos) << long_.err;
    EXPECT_NE(ReadFileBytes(air, "a").find("7, 1, 0, 0, 8958\r\n"), std::string::npos) << ReadFileBytes(air, "a");

    // 70000 is more than a 16-bit sprite group can hold, so the action cannot be written.
    definition.replace(definition.find("scannum = 7"), 11, "scannum = 70000");
    WriteFileAtomically(home / "chars" / "big.ini", definition, "d");
    const ExportRun run = Run(RunAir, {"big.ini", "-o", air});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("animation \"recut\" makes action 70000"), std::string::npos) << run.err;
}

// tev check lists the standard actions the character still lacks, as a note.
TEST_F(ExportTest, CheckNotesTheMissingStandardActions) {
    // The build file makes stand action 0 and swing action 11, which leaves 5, 6, 10, 12 and 20
    // missing from the note's list.
    WriteFileAtomically(home / "chars" / "tiny.mugen", "[stand]\naction = 0\n[swing]\naction = 11\n", "m");
    ExportRun run = Run(RunCheck, {"tiny.ini"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("build file: chars/tiny.mugen\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("note: missing standard actions: 5 (turn), 6 (crouching turn), 10, 12 (crouch), 20 (walk forward)"),
              std::string::npos) << run.out;
    run = Run(RunCheck, {"tiny.ini", "--no-mugen"});
    // Without it the actions are 5 to 8, the scan numbers.
    EXPECT_NE(run.out.find("missing standard actions: 0 (stand), 10-12 (crouch)"), std::string::npos) << run.out;
    WriteFileAtomically(home / "chars" / "tiny.mugen", "[stand]\nhurt = arm | hand\n", "m");
    run = Run(RunCheck, {"tiny.ini"});
    // A hurt line naming a part that does not exist is an error even for check: status 1.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("chars/tiny.mugen line 2: \"hand\" names no part"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tev::app

namespace tev::app {
namespace {

// Scan lines without a scan number: the export passes the animation over and says so, tev check
// counts the frames the export writes and warns; --strict turns the warning into status 1.
TEST_F(ExportTest, CheckCountsWhatTheExportWritesAndStrictFailsOnWarnings) {
    const std::string text =
        "tev v1.00\nbeginpart[0]\nres = tiny.bmp\nmax = 1\naxis = body\nbeginpart[1] body\nlayer = 1\n"
        "rect = 0, 0, 16, 16\ncenter = 8, 15\nendpart\nendpart\n"
        "part.anim[walk]\nscannum = 1\n1, 10, 4\nscan = 0, 5, 0\nscan = 0, 5, 2\n)\n"
        "part.anim[punch]\n1, 20, 4\nscan = 0, 5, 1\n)\n"
        "part.anim[idle]\n1, 0, 4\n)\n";
    WriteFileAtomically(home / "chars" / "robo.ini", text, "robo.ini");

    const ExportRun exported = Export({"robo.ini"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("walk: 2 of 2 frames written"), std::string::npos) << exported.out;
    EXPECT_NE(exported.err.find("tev export: warning 2006: chars/robo.ini, line 20: animation \"punch\" has scan lines "
                                "but no scannum line"),
              std::string::npos)
        << exported.err;
    // The export names each animation it passes over and why, but still exits with 0.
    EXPECT_NE(exported.err.find("tev export: not written: animation 1 \"punch\" has no scan number while the list is on"),
              std::string::npos);
    EXPECT_NE(exported.err.find("tev export: not written: animation 2 \"idle\" has no scan lines"), std::string::npos);

    const ExportRun check = Run(RunCheck, {"robo.ini"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("warnings: 1\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("passed over: animation 1 \"punch\" has no scan number"), std::string::npos);
    EXPECT_NE(check.out.find("played: 1 animation with scan lines, 2 frames"), std::string::npos) << check.out;
    // `--strict` turns robo.ini's one warning into status 1, and likewise the never-firing entry
    // of tiny.ini.
    EXPECT_EQ(Run(RunCheck, {"robo.ini", "--strict"}).status, 1);
    EXPECT_EQ(Run(RunCheck, {"tiny.ini", "--strict"}).status, 1);  // its entry that never fires
    // Cutting the text just before "punch" leaves only "walk". That definition gives no warning,
    // so even `--strict` passes.
    WriteFileAtomically(home / "chars" / "clean.ini", text.substr(0, text.find("part.anim[punch]")), "clean.ini");
    EXPECT_EQ(Run(RunCheck, {"clean.ini", "--strict"}).status, 0);
}

}  // namespace
}  // namespace tev::app

#include "base/error.h"
#include "base/files.h"
#include "base/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tev {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tev-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Chars" / "SubDir");
        std::ofstream(root / "Chars" / "SubDir" / "Hero.INI") << "x";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    fs::path root;
};

TEST_F(FilesTest, PathsMatchWithoutRegardToCaseAndAcceptBackslashes) {
    EXPECT_EQ(ResolvePath(root, "chars\\subdir\\hero.ini"), root / "Chars" / "SubDir" / "Hero.INI");
    EXPECT_EQ(ResolvePath(root, "Chars/SubDir/Hero.INI"), root / "Chars" / "SubDir" / "Hero.INI");
    EXPECT_EQ(ResolvePath(root, "chars/missing.ini"), root / "Chars" / "missing.ini");
}

TEST_F(FilesTest, ReadingReportsMissingFilesAndFolders) {
    try {
        ReadFileBytes(root / "nope.ini", "chars/nope.ini");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrFileNotFound);
        EXPECT_EQ(e.description(), "File not found: chars/nope.ini");
    }
    // A folder, a FIFO without a writer and an endless device are refused at once.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    for (const auto& [path, text] : {std::pair{root / "Chars", "is a folder"},
                                     {root / "pipe", "is not a regular file"},
                                     {fs::path("/dev/zero"), "is not a regular file"}}) {
        try {
            ReadFileBytes(path, "chars/x");
            ADD_FAILURE() << path;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadFileName);
            EXPECT_EQ(e.description(), std::string("Bad file name: chars/x ") + text);
        }
    }
}

TEST_F(FilesTest, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    const fs::path target = root / "out.txt";
    WriteFileAtomically(target, "first", "out.txt");
    WriteFileAtomically(target, "second", "out.txt");
    EXPECT_EQ(ReadFileBytes(target, "out.txt"), "second");

    // A target that is a folder cannot be replaced; nothing is left behind.
    fs::create_directory(root / "folder");
    EXPECT_THROW(WriteFileAtomically(root / "folder", "x", "folder"), Error);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
    EXPECT_EQ(entries, 3u);  // Chars, out.txt, folder

    if (::geteuid() != 0) {
        fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(WriteFileAtomically(target, "third", "out.txt"), Error);
        fs::permissions(root, fs::perms::owner_all);
        EXPECT_EQ(ReadFileBytes(target, "out.txt"), "second");
    }
}

// A free name and one taken by a link to nothing both end as a whole regular file with nothing else
// left beside it; a write that cannot be done gives the system's reason.
TEST_F(FilesTest, AtomicWritesOfFreeAndTakenNamesAndTheirFailures) {
    fs::create_symlink(root / "nowhere", root / "dangling");
    const std::pair<fs::path, std::string> cases[] = {
        {root / "new.txt", ""},
        {root / "dangling", ""},
        {root / "missing" / "x.txt", "Cannot write x: No such file or directory"},
        {root / "Chars", "Cannot write x: Is a directory"},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        try {
            WriteFileAtomically(path, "bytes", "x");
            EXPECT_EQ(error, "");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_EQ(ReadFileBytes(path, "x"), "bytes");
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrFileWrite);
            EXPECT_EQ(e.description(), error);
        }
    }
    EXPECT_FALSE(fs::exists(root / "nowhere"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
    EXPECT_EQ(entries, 3u);  // Chars, new.txt, dangling
}

// What is at the name and is not a file, folder or link is written as it is: /dev/null takes the
// bytes and stays a device, /dev/full reports its error, a FIFO nobody reads is an error and stays a
// FIFO. Nothing is made beside them.
TEST_F(FilesTest, DevicesAndFifosAreWrittenAsTheyAreNeverReplaced) {
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    // Root, who could replace the machine's own devices, writes to copies of them made here.
    fs::path null = "/dev/null", full = "/dev/full";
    if (::geteuid() == 0) {
        null = root / "null";
        full = root / "full";
        if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            GTEST_SKIP() << "cannot make device nodes here";
        }
    }
    // A link to a device is written through, as /dev/stdout is.
    fs::create_symlink(null, root / "to-null");
    const std::pair<fs::path, std::string> cases[] = {
        {null, ""},
        {full, "Cannot write x: No space left on device"},
        {root / "pipe", "Cannot write x: No such device or address"},
        {root / "to-null", ""},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        const auto type = fs::symlink_status(path).type();
        try {
            WriteFileAtomically(path, "bytes", "x");
            EXPECT_EQ(error, "");
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrFileWrite);
            EXPECT_EQ(e.description(), error);
        }
        EXPECT_EQ(fs::symlink_status(path).type(), type);
    }
    // A reader at the FIFO gets the bytes.
    const fs::path pipe = root / "pipe";
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteFileAtomically(pipe, "bytes", "x");
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 5);
    ::close(reader);
    EXPECT_EQ(std::string(got), "bytes");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root)) names.insert(e.path().filename().string());
    names.erase("null");
    names.erase("full");
    EXPECT_EQ(names, (std::set<std::string>{"Chars", "pipe", "to-null"}));
}

// A write asked to give way to a stop request leaves a new name free and an old file as it was, with
// no temporary file; one not asked finishes.
TEST_F(FilesTest, AStopRequestAbandonsAWriteBeforeItReplacesAnything) {
    WriteFileAtomically(root / "old.txt", "old", "old.txt");
    const StopSignals stop;
    std::raise(SIGTERM);
    for (const char* name : {"old.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        try {
            WriteFileAtomically(root / name, "replaced", name, OnStop::Abandon);
            ADD_FAILURE() << "written";
        } catch (const StopRequested& request) {
            EXPECT_EQ(request.signal(), SIGTERM);
        }
    }
    EXPECT_EQ(ReadFileBytes(root / "old.txt", "old.txt"), "old");
    EXPECT_FALSE(fs::exists(root / "new.txt"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
    EXPECT_EQ(entries, 2u);  // Chars, old.txt
    WriteFileAtomically(root / "old.txt", "replaced", "old.txt");
    EXPECT_EQ(ReadFileBytes(root / "old.txt", "old.txt"), "replaced");
}

// A name longer than the file system takes: the unnamed file is made, but it cannot be linked in. That
// is an error, not a file written.
TEST_F(FilesTest, AFileThatCannotBeLinkedInIsAnError) {
    const fs::path path = root / std::string(300, 'n');
    try {
        WriteFileAtomically(path, "bytes", "x");
        ADD_FAILURE() << "reported as written";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrFileWrite);
        EXPECT_EQ(e.description(), "Cannot write x: File name too long");
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
    EXPECT_EQ(entries, 1u);  // Chars
}

}  // namespace
}  // namespace tev

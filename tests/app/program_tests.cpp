#include "app/commands.h"
#include "app/program.h"
#include "base/folder_lock.h"
#include "window_fixture.h"

#include <iostream>
#include <sstream>

namespace tev::app {
namespace {

// Runs the window program with `args`, keeping what it writes on standard error.
int RunCapturingErrors(const std::vector<std::string>& args, std::string& errors) {
    std::ostringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    const int status = RunWindow(args, "tev");
    std::cerr.rdbuf(old);
    errors = captured.str();
    return status;
}

TEST(WindowProgram, ASecondWriterOnTheSameFolderEndsAtOnce) {
    testing::ScratchFolder folder;
    const FolderLock first(folder.path());
    ASSERT_EQ(first.state(), FolderLock::State::Acquired);
    std::string errors;
    EXPECT_EQ(RunCapturingErrors({"--home", folder.path().string()}, errors), 1);
    EXPECT_NE(errors.find("already running"), std::string::npos) << errors;
    EXPECT_NE(errors.find(folder.path().string()), std::string::npos) << errors;
}

TEST(WindowProgram, WithoutTheCaptionFileItEndsAndNamesTheFile) {
    testing::ScratchFolder folder;
    std::filesystem::remove(folder.path() / "tev.ini");
    std::string errors;
    EXPECT_EQ(RunCapturingErrors({"--home", folder.path().string()}, errors), 1);
    EXPECT_NE(errors.find((folder.path() / "tev.ini").string()), std::string::npos) << errors;
}

TEST(WindowProgram, WrongArgumentsExitWithTwo) {
    std::string errors;
    EXPECT_EQ(RunCapturingErrors({"--bogus"}, errors), 2);
    EXPECT_EQ(RunCapturingErrors({"20.ini"}, errors), 2);
}

}  // namespace
}  // namespace tev::app

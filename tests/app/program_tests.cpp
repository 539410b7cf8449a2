#include "app/commands.h"
#include "app/program.h"
#include "platform/instance_lock.h"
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

TEST(WindowProgram, ASecondCopyOnTheSameFolderEndsAtOnce) {
    testing::ScratchFolder folder;
    platform::InstanceLock first(InstanceLockFile(folder.path()));
    ASSERT_EQ(first.state(), platform::InstanceLock::State::Acquired);
    std::string errors;
    EXPECT_EQ(RunCapturingErrors({"--home", folder.path().string()}, errors), 1);
    EXPECT_NE(errors.find("already running"), std::string::npos) << errors;

    // Another folder is another lock.
    testing::ScratchFolder other;
    EXPECT_NE(InstanceLockFile(other.path()), InstanceLockFile(folder.path()));
    EXPECT_EQ(InstanceLockFile(folder.path() / "chars" / ".."), InstanceLockFile(folder.path()));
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

#include "app/commands.h"
#include "app/program.h"
#include "base/folder_lock.h"
#include "base/stop_signals.h"
#include "window_fixture.h"

#include <csignal>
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

// A stop signal (or, for 0, the window system's quit) ends the window program at the next pass of
// the tick loop as closing its window does: the window goes and the list is closed.
class WindowStop : public testing::WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowStop, ClosesTheWindowAtTheNextPass) {
    if (GetParam() != 0) std::signal(GetParam(), SIG_DFL);  // not ignored, whatever ran the tests
    const StopSignals stop;
    Load("20.ini");
    ASSERT_TRUE(window.engine.SwitchListOn());
    Frames(2);
    ASSERT_FALSE(view().QuitRequested);
    if (GetParam() == 0) {
        platform.PostQuit();
    } else {
        std::raise(GetParam());
    }
    Frames(1);
    EXPECT_TRUE(view().QuitRequested);
    EXPECT_FALSE(window.form.window().Visible());
    EXPECT_FALSE(window.engine.ListOn());
}

INSTANTIATE_TEST_SUITE_P(WindowProgram, WindowStop, ::testing::Values(0, SIGINT, SIGTERM, SIGHUP));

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

#include "app/commands.h"
#include "app/program.h"
#include "base/folder_lock.h"
#include "base/stop_signals.h"
#include "window_fixture.h"

#include <csignal>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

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

// Whether `text` holds `option` as a word of its own: "-o" is not found in "--output" or "--no-list".
bool NamesOption(const std::string& text, const std::string& option) {
    for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const char before = at == 0 ? ' ' : text[at - 1];
        const std::size_t end = at + option.size();
        const char after = end == text.size() ? ' ' : text[end];
        if (std::string_view(" [(|\n").find(before) != std::string_view::npos &&
            std::string_view(" ]),|=\n").find(after) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// tev --help lists every option of every mode: those of each parser's option table (which its
// CommandLine holds it to), each on a line of its own with its placeholder and help in the mode's
// usage, and the options every mode takes.
TEST(ProgramHelp, NamesEveryOptionOfEveryMode) {
    const std::string help = ProgramHelp();
    for (const ModeSyntax* syntax : AllModeSyntaxes()) {
        SCOPED_TRACE("mode \"" + syntax->mode + "\"");
        const std::string usage = syntax->Usage();
        EXPECT_FALSE(syntax->options.empty());
        EXPECT_NE(help.find(usage), std::string::npos);
        for (const OptionSyntax& option : syntax->options) {
            EXPECT_FALSE(option.help.empty()) << option.name;
            const std::string line = "\n  " + option.name + (option.value.empty() ? "" : " " + option.value);
            std::size_t at = usage.find(line + " ");
            if (at == std::string::npos) at = usage.find(line + "\n");
            ASSERT_NE(at, std::string::npos) << option.name << " has no line of its own in:\n" << usage;
            const std::string firstWord = option.help.substr(0, option.help.find(' '));
            EXPECT_NE(usage.find(firstWord, at), std::string::npos) << option.name;
        }
        EXPECT_TRUE(NamesOption(usage, "--home"));
        for (std::size_t from = 0, end = 0; from < usage.size(); from = end + 1) {
            end = usage.find('\n', from);
            EXPECT_LE(end - from, 100u) << usage.substr(from, end - from);
        }
    }
    EXPECT_TRUE(NamesOption(help, "--scale"));
    EXPECT_TRUE(NamesOption(help, "--help"));
}

// An option's help that runs past the width wraps into its column, and a long name and placeholder
// put the help on the line below.
TEST(ProgramHelp, OptionHelpWrapsIntoItsColumn) {
    const ModeSyntax syntax{"m", "NAME", "Does it.\n",
                            {{"--a", "", "short"},
                             {"--long-option-name", "PLACEHOLDER", "below"},
                             {"--b", "N", std::string(70, 'x') + " " + std::string(10, 'y')}}};
    const std::string indent(24, ' ');
    EXPECT_EQ(syntax.Usage(), "usage: tev m [--home DIR] NAME [options]\nDoes it.\noptions:\n"
                              "  --a" + std::string(19, ' ') + "short\n"
                              "  --long-option-name PLACEHOLDER\n" + indent + "below\n"
                              "  --b N" + std::string(17, ' ') + std::string(70, 'x') + "\n" +
                                  indent + std::string(10, 'y') + "\n");
}

// Each mode's parser takes only options of its table: run without a name, every parser takes all its
// options and then stops at the missing or unwanted name (status 2); taking an option missing from
// the table would throw instead.
TEST(ProgramHelp, EveryParserTakesOnlyTheOptionsOfItsTable) {
    testing::ScratchFolder folder;
    using ModeRun = int (*)(std::vector<std::string>, const char*);
    const std::pair<const char*, ModeRun> modes[] = {{"window", RunWindow}, {"check", RunCheck},  {"export", RunExport},
                                                 {"sff", RunSff},       {"air", RunAir},     {"pose", RunPose},
                                                 {"gallery", RunGallery}};
    for (const auto& [mode, run] : modes) {
        SCOPED_TRACE(mode);
        std::ostringstream captured;
        std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
        int status = -1;
        EXPECT_NO_THROW(status = run({"--home", folder.path().string(), "-o", "x", "one", "two"}, "tev"));
        std::cerr.rdbuf(old);
        EXPECT_EQ(status, 2) << captured.str();
    }
    CommandLine line({"--size", "1x1"}, &ExportSyntax().options);
    EXPECT_EQ(line.TakeOption("--size"), "1x1");
    EXPECT_THROW(line.TakeOption("--scale"), std::logic_error);
    EXPECT_THROW(line.TakeFlag("--paused"), std::logic_error);
    // An option is taken as its table says: a flag has no value, a valued option is no flag.
    EXPECT_THROW(line.TakeOption("--no-list"), std::logic_error);
    EXPECT_THROW(line.TakeFlag("--sff"), std::logic_error);
    EXPECT_FALSE(line.TakeFlag("--no-list"));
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

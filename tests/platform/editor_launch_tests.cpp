/*
 * Tests how an editor command is found and started. A command string is split into words with
 * shell-like quoting but nothing expanded. The editor is chosen from injected environment and
 * program lookups: VISUAL first, then EDITOR inside a terminal, then the desktop opener.
 * Executables are found on PATH, and a program is started detached with its arguments passed
 * unchanged. The last two tests share a scratch folder per process that holds an executable shell
 * script recording its arguments and a file without execute permission.
 */
#include "platform/editor_launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace tev::platform {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

TEST(SplitCommandWords, SplitsOnBlanksAndKeepsQuotedTextTogether) {
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"vim", {"vim"}},
        {"  code   --wait\t-n ", {"code", "--wait", "-n"}},
        {"", {}},
        {" \t ", {}},
        {"'my editor' -x", {"my editor", "-x"}},
        {"\"a \\\"b\\\" c\" d", {"a \"b\" c", "d"}},
        {"a\\ b c", {"a b", "c"}},
        {"x''y \"\"", {"xy", ""}},
        {"emacs -nw $HOME;rm", {"emacs", "-nw", "$HOME;rm"}},  // nothing is expanded or run
    };
    // Streaming the text with each failure makes a failing case name its input.
    for (const auto& c : cases) EXPECT_EQ(SplitCommandWords(c.text), c.words) << c.text;
}

TEST(EditorCommand, ChoosesVisualThenEditorInATerminalThenTheDesktopsProgram) {
    using Variables = std::map<std::string, std::string>;
    const struct {
        const char* what;
        Variables variables;
        std::set<std::string> programs;  // found on PATH, at /bin/<name>
        // nullopt means that no command could be built from what was found.
        std::optional<Words> command;
    } cases[] = {
        {"visual", {{"VISUAL", "gedit -s"}, {"EDITOR", "vi"}}, {"gedit", "vi", "xdg-open"}, Words{"/bin/gedit", "-s"}},
        {"visual not found", {{"VISUAL", "nope"}}, {"xdg-open"}, Words{"/bin/xdg-open"}},
        {"blank visual", {{"VISUAL", " "}, {"EDITOR", "vi"}}, {"vi", "x-terminal-emulator"},
         Words{"/bin/x-terminal-emulator", "-e", "/bin/vi"}},
        {"editor in Debian's terminal", {{"EDITOR", "nano -w"}, {"TERMINAL", "kitty"}},
         {"nano", "x-terminal-emulator", "kitty"}, Words{"/bin/x-terminal-emulator", "-e", "/bin/nano", "-w"}},
        {"editor in $TERMINAL", {{"EDITOR", "nano"}, {"TERMINAL", "kitty --single"}}, {"nano", "kitty"},
         Words{"/bin/kitty", "--single", "-e", "/bin/nano"}},
        {"editor without a terminal", {{"EDITOR", "nano"}}, {"nano", "xdg-open"}, Words{"/bin/xdg-open"}},
        {"nothing set", {}, {"xdg-open"}, Words{"/bin/xdg-open"}},
        {"nothing found", {{"VISUAL", "gedit"}, {"EDITOR", "vi"}}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Looks each name up in the case's variables and returns nullopt for an absent one, as for
        // an unset variable.
        const EnvironmentLookup environment = [&c](std::string_view name) -> std::optional<std::string> {
            const auto it = c.variables.find(std::string(name));
            if (it == c.variables.end()) return std::nullopt;
            return it->second;
        };
        // Finds only the case's listed names, each at /bin/<name>, so the expected words show
        // which ones were resolved through this lookup.
        const ProgramLookup find = [&c](const std::string& word) -> std::optional<std::string> {
            if (!c.programs.contains(word)) return std::nullopt;
            return "/bin/" + word;
        };
        EXPECT_EQ(EditorCommand(environment, find), c.command);
    }
}

// A scratch folder with an executable script and a plain file.
class LaunchTest : public ::testing::Test {
protected:
    LaunchTest() {
        // The process id keeps concurrent test processes out of each other's folder. A folder left
        // by an earlier run with the same id is removed first.
        base = fs::temp_directory_path() / ("tev_launch_test_" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "bin");
        script = base / "bin" / "record";
        // Writes its arguments, one a line, to the file its first argument names.
        std::ofstream(script) << "#!/bin/sh\nout=$1\nshift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"$out.tmp\"\n"
                                 "mv \"$out.tmp\" \"$out\"\n";
        // owner_all grants the owner read, write and execute, so the script can be started.
        fs::permissions(script, fs::perms::owner_all);
        std::ofstream(base / "bin" / "plain") << "x";
    }
    ~LaunchTest() override { fs::remove_all(base); }

    fs::path base;
    fs::path script;
};

TEST_F(LaunchTest, FindsExecutableProgramsOnThePath) {
    // The first PATH entry does not exist, so the search has to pass over it to reach the scratch
    // bin.
    const std::string path = "/nonexistent:" + (base / "bin").string();
    const EnvironmentLookup environment = [&path](std::string_view name) -> std::optional<std::string> {
        if (name == "PATH") return path;
        return std::nullopt;
    };
    EXPECT_EQ(FindProgram("record", environment), script.string());
    // A name that already is a path to an executable comes back as given.
    EXPECT_EQ(FindProgram(script.string(), environment), script.string());
    EXPECT_EQ(FindProgram("plain", environment), std::nullopt);  // not executable
    EXPECT_EQ(FindProgram("absent", environment), std::nullopt);
    EXPECT_EQ(FindProgram("", environment), std::nullopt);
}

TEST_F(LaunchTest, StartsTheProgramWithEachArgumentAsItIs) {
    const fs::path out = base / "args";
    // Holds a semicolon, a command substitution and quotes. If a shell parsed the arguments, touch
    // would create x in the working directory, which the check below rules out.
    const std::string awkward = (base / "a file; $(touch x) 'q'.ini").string();
    ASSERT_TRUE(LaunchDetached({script.string(), out.string(), "-e", awkward}));
    // Polls at most 500 times every 10 ms, about five seconds, because the program runs detached.
    // The script writes a temporary file and renames it, so out appears only once it is complete.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string first;
    std::string second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "-e");
    EXPECT_EQ(second, awkward);
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
    // Both a missing file and a file without execute permission make LaunchDetached return false.
    EXPECT_FALSE(LaunchDetached({(base / "bin" / "absent").string()}));
    EXPECT_FALSE(LaunchDetached({(base / "bin" / "plain").string()}));
}

}  // namespace
}  // namespace tev::platform

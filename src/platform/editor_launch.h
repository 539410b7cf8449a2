#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::platform {

// The words of a command line as a shell splits a simple one: blanks (spaces, tabs) separate words,
// '...' keeps everything inside as it is, "..." too except that a backslash there escapes a " or a
// backslash, and a backslash elsewhere takes the next character as it is. Nothing is expanded.
std::vector<std::string> SplitCommandWords(std::string_view text);

// A variable of the environment by name; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
// The program to run for a command's first word (a name found on PATH, or a path with a "/" that
// names an executable file); nothing when there is none.
using ProgramLookup = std::function<std::optional<std::string>(const std::string& word)>;

// The command that opens a text file in the user's editor, without the file, which goes last as one
// more word: $VISUAL as it is; else $EDITOR in a terminal, x-terminal-emulator (Debian's choice of
// terminal) or else $TERMINAL, each given "-e" and the editor's words; else xdg-open, the desktop's
// program for the file's type. A variable that is empty or whose program is not found is passed
// over. Nothing when none of them can be run.
std::optional<std::vector<std::string>> EditorCommand(const EnvironmentLookup& environment,
                                                      const ProgramLookup& findProgram);

// `word` found as a shell finds a program: a word with a "/" names the file itself, any other is
// looked for in each folder of the PATH of `environment`; the file must be executable.
std::optional<std::string> FindProgram(const std::string& word, const EnvironmentLookup& environment);

// EditorCommand on this process's environment and its PATH.
std::optional<std::vector<std::string>> SystemEditorCommand();

// Starts the program argv[0] (a path) with the arguments that follow, apart from this process: it
// runs in a session of its own with standard input from /dev/null, and nobody waits for it. Returns
// false when it could not be started.
bool LaunchDetached(const std::vector<std::string>& argv);

}  // namespace tev::platform

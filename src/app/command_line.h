#pragma once

#include "base/folder_lock.h"
#include "engine/character_build.h"
#include "formats/sff_writer.h"
#include "model/definition_reader.h"
#include "model/error_report.h"
#include "render/font.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tev::engine {
class Engine;
}

namespace tev::app {

// One option of a command-line mode: its name ("--size", "-o"), the placeholder of its value
// ("WxH|auto"; empty for a flag, which takes none) and the line of help that says what it does.
struct OptionSyntax {
    std::string name;
    std::string value;
    std::string help;
};

// The syntax of one command-line mode: its name ("" for the window), what follows the options on its
// usage line ("NAME"), the paragraph that says what it does, and the table of every option its
// parser takes. The usage text lists the options from the table, and the parser's CommandLine
// refuses to take any other (or to take a flag's value, or a valued option as a flag), so that the
// help and the parser cannot drift apart.
struct ModeSyntax {
    std::string mode;
    std::string operands;
    std::string description;
    std::vector<OptionSyntax> options;

    // "usage: tev MODE [--home DIR] OPERANDS [options]", the description, then one line per option.
    std::string Usage() const;
};

// The options every mode takes before its own: ParseModeArguments takes them.
inline const std::vector<OptionSyntax> kCommonOptions{
    {"--help", "", "prints this text"},
    {"-h", "", "the same as --help"},
    {"--home", "DIR", "the application folder"},
};

// The arguments of one command-line mode: options with values, flags and positional names.
class CommandLine {
public:
    // `declared`, when given, is the mode's option table: taking an option not in it or in
    // kCommonOptions, or taking it otherwise than the table says (a flag with a value, an option
    // with a value as a flag), is a programming error (std::logic_error).
    CommandLine(std::vector<std::string> args, const std::vector<OptionSyntax>* declared = nullptr)
        : args_(std::move(args)), declared_(declared) {}

    // Removes "--name VALUE" (or "--name=VALUE") and returns the value of its last occurrence.
    std::optional<std::string> TakeOption(const std::string& name);
    // Removes every "--name VALUE" and returns the values in order.
    std::vector<std::string> TakeOptions(const std::string& name);
    // Removes "--name" and tells whether it was there.
    bool TakeFlag(const std::string& name);
    // What remains once the options are taken; an unknown "--option" left here is an error.
    const std::vector<std::string>& Rest() const { return args_; }
    std::optional<std::string> UnknownOption() const;
    // Once the options are taken: raises UsageError for a leftover "--option", and returns the one
    // definition name that must remain (TakeName) or checks that none remains (NoNames).
    std::string TakeName() const;
    void NoNames(const std::string& why) const;

private:
    void CheckDeclared(const std::string& name, bool takesValue) const;

    std::vector<std::string> args_;
    const std::vector<OptionSyntax>* declared_;
};

// Thrown for wrong arguments; the mode prints its usage and exits with status 2.
struct UsageError {
    std::string message;
};

// The common part of every mode's argument handling: "--help" prints the mode's usage (status 0);
// otherwise the application folder is taken into `home` and `parse` takes the mode's own options
// (those of its table) and names. A UsageError prints "tev <mode>: problem" and the usage on
// standard error (status 2). Returns the
// status to exit with, or nothing when the mode is to run.
std::optional<int> ParseModeArguments(const ModeSyntax& syntax, std::vector<std::string> args,
                                      const char* argv0, std::filesystem::path& home,
                                      const std::function<void(CommandLine&)>& parse);

// The application folder chosen by --home, TEV_HOME or the executable's folder.
std::filesystem::path AppFolderFrom(CommandLine& line, const char* argv0);

// The lock that keeps one writer (the window or tev export) per pic folder. Returns false, after
// saying on standard error as `who` which folder is taken, when another process holds it, or with
// error 70 when the lock cannot be taken: a writer that cannot keep others out does not start.
bool HoldsFolderLock(const FolderLock& lock, const std::filesystem::path& home, const std::string& who);

// Removes "-o FILE" (or "--output FILE") and returns FILE; raises UsageError when it is missing.
std::string TakeOutput(CommandLine& line);

// The face sheets label their cells in. The command-line modes link no window system, so the program
// hands them its font source; without one, sheets have no labels.
using LabelFontSource = std::function<std::shared_ptr<const render::Font>()>;
void SetLabelFontSource(LabelFontSource source);
std::shared_ptr<const render::Font> LabelFont();

// Reads an integer option, raising UsageError when it is not a number.
int ParseIntOption(const std::string& name, const std::string& value);

// Removes "--sff-version 1|2" and returns the version it chooses; nothing when it is not given.
std::optional<formats::SffVersion> TakeSffVersion(CommandLine& line);

// Which build file a character's actions follow: "--mugen FILE" names one (from the current
// folder), "--no-mugen" none; by default the one beside the definition, when it is there.
struct BuildFileChoice {
    std::optional<std::string> file;
    bool ignore = false;
};
BuildFileChoice TakeBuildFileChoice(CommandLine& line);
// The two options TakeBuildFileChoice takes, for the tables of the modes that read a build file.
inline const OptionSyntax kMugenOption{
    "--mugen", "FILE",
    "follow the build file FILE (from the current folder) instead of chars/NAME with .mugen in place of its "
    "extension"};
inline const OptionSyntax kNoMugenOption{"--no-mugen", "", "follow no build file (not with --mugen)"};

// The build file chosen for the definition `name` of the application folder `home`, resolved for
// the loaded character `model`. Raises tev::Error for a build file that is broken or, when named
// with --mugen, missing.
engine::CharacterBuild LoadChosenBuild(const BuildFileChoice& choice, const std::filesystem::path& home,
                                       const std::string& name, const model::CharacterModel& model);

// Prints each report on standard error: "report N: ..." while the definition loads (what the reader
// repairs), "error N: ..." once `loaded` is set, which also sets `failed`.
std::function<void(const model::ErrorReport&)> PrintReports(const bool& loaded, bool& failed);

// The run of a mode that loads one character and works on it (tev air, preview, sheet): `parse`
// takes the mode's options and returns the definition's name; SIGINT, SIGTERM and SIGHUP are held
// for the work to ask between ticks; the load prints its warnings, and reports as the export's do;
// `work` gets the loaded engine and the flag a report sets once it is loaded, and returns the exit
// status. A UsageError it raises prints the usage (status 2); a tev::Error or a file system error
// prints "tev MODE: error N: text" (status 1).
int RunOnCharacter(const ModeSyntax& syntax, std::vector<std::string> args, const char* argv0,
                   const std::function<std::string(CommandLine&)>& parse,
                   const std::function<int(engine::Engine&, const bool& failed)>& work);

// Writes each warning of the definition read last as "<lead>warning N: text", one a line.
void PrintWarnings(const model::ErrorReport& report, std::ostream& out, const std::string& lead);

// Loads the definition `name` into `engine` and writes the warnings of the read on standard error,
// led by `who` ("tev export"); also when the load fails, since they may tell why.
model::DefinitionInfo LoadWarning(engine::Engine& engine, const std::string& name, const std::string& who);

}  // namespace tev::app

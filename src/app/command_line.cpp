/*
 * Argument handling shared by the command-line modes. CommandLine takes each option out of its
 * argument list as it is read, so that whatever is left over can be checked at the end. The mode's
 * option table (ModeSyntax) both produces the usage text and, through CheckDeclared, limits what
 * may be taken. ParseModeArguments handles --help and --home before the mode's own parser runs,
 * and TakeName or NoNames must come last, since they reject any "--" argument still left.
 * RunOnCharacter adds the load, the report flags and the mapping from exceptions to exit statuses
 * used by modes working on a single character.
 */
#include "app/command_line.h"

#include "base/error.h"
#include "base/stop_signals.h"
#include "base/files.h"
#include "engine/engine.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace tev::app {

namespace {

// The column at which the help of an option starts, and the width its lines are wrapped to.
constexpr std::size_t kHelpColumn = 24;
// Lines of help are kept within 100 characters, except a single word longer than the room left.
constexpr std::size_t kHelpWidth = 100;

// Searches by the `name` member through a projection and returns a pointer into the table, valid
// while the table lives.
const OptionSyntax* FindOption(const std::vector<OptionSyntax>& table, const std::string& name) {
    const auto it = std::ranges::find(table, name, &OptionSyntax::name);
    return it == table.end() ? nullptr : &*it;
}

// One option's lines of help: its name and placeholder, then its help wrapped at word boundaries
// into the column beside them (below them when they reach into it).
void AppendOptionHelp(std::string& out, const OptionSyntax& option) {
    // For example "  --home DIR" is 12 characters, so its help is padded out to start at column
    // 24.
    std::string line = "  " + option.name + (option.value.empty() ? "" : " " + option.value);
    std::istringstream words(option.help);
    bool first = true;
    for (std::string word; words >> word; first = false) {
        // Before the first word, wrap only when the name and placeholder already reach the help
        // column; after that, wrap when the next word would pass the width.
        const bool wrap = first ? line.size() >= kHelpColumn : line.size() + 1 + word.size() > kHelpWidth;
        if (wrap) {
            out += line + "\n";
            line.clear();
        }
        // After a wrap the line is empty, so every continuation line is also padded to the help
        // column.
        if (line.size() < kHelpColumn) {
            line.resize(kHelpColumn, ' ');
            line += word;
        } else {
            line += " " + word;
        }
    }
    // The last line is always added, so an option with empty help still gets its name line.
    out += line + "\n";
}

}  // namespace

std::string ModeSyntax::Usage() const {
    std::string usage = "usage: tev" + (mode.empty() ? "" : " " + mode) + " [--home DIR]" +
                        (operands.empty() ? "" : " " + operands) + " [options]\n" + description + "options:\n";
    for (const OptionSyntax& option : options) AppendOptionHelp(usage, option);
    return usage;
}

void CommandLine::CheckDeclared(const std::string& name, bool takesValue) const {
    // A CommandLine built without a table checks nothing.
    if (declared_ == nullptr) return;
    const OptionSyntax* option = FindOption(*declared_, name);
    if (option == nullptr) option = FindOption(kCommonOptions, name);
    if (option == nullptr) throw std::logic_error("option " + name + " is missing from its mode's option table");
    // A match of empty-placeholder with takesValue means the call and the table disagree on
    // whether the option has a value.
    if (option->value.empty() == takesValue) {
        throw std::logic_error("option " + name + (takesValue ? " is a flag" : " takes a value") +
                               " in its mode's option table");
    }
}

std::vector<std::string> CommandLine::TakeOptions(const std::string& name) {
    CheckDeclared(name, true);
    std::vector<std::string> values;
    std::vector<std::string> rest;
    const std::string prefix = name + "=";
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            // A name given as the last argument, with nothing after it, is a usage error rather
            // than an empty value.
            if (i + 1 >= args_.size()) throw UsageError{name + " needs a value"};
            // The next argument is taken as the value even when it starts with "--".
            values.push_back(args_[++i]);
        } else if (args_[i].rfind(prefix, 0) == 0) {
            values.push_back(args_[i].substr(prefix.size()));
        } else {
            rest.push_back(args_[i]);
        }
    }
    // Only the arguments that were not taken remain for later takes and leftover checks.
    args_ = std::move(rest);
    return values;
}

std::optional<std::string> CommandLine::TakeOption(const std::string& name) {
    auto values = TakeOptions(name);
    if (values.empty()) return std::nullopt;
    // When an option is repeated, the last value wins.
    return values.back();
}

bool CommandLine::TakeFlag(const std::string& name) {
    CheckDeclared(name, false);
    bool found = false;
    // Every exact occurrence is removed; "--flag=x" does not match and stays as a leftover.
    std::erase_if(args_, [&](const std::string& a) {
        if (a != name) return false;
        found = true;
        return true;
    });
    return found;
}

std::optional<std::string> CommandLine::UnknownOption() const {
    for (const auto& a : args_) {
        // Only arguments starting with "--" count as unknown options; a leftover like "-x" is
        // treated as a name.
        if (a.size() > 1 && a.rfind("--", 0) == 0) return a;
    }
    return std::nullopt;
}

std::string CommandLine::TakeName() const {
    if (auto unknown = UnknownOption()) throw UsageError{"unknown option " + *unknown};
    if (args_.size() != 1) throw UsageError{"give exactly one definition name"};
    return args_[0];
}

void CommandLine::NoNames(const std::string& why) const {
    if (auto unknown = UnknownOption()) throw UsageError{"unknown option " + *unknown};
    if (!args_.empty()) throw UsageError{why};
}

std::optional<int> ParseModeArguments(const ModeSyntax& syntax, std::vector<std::string> args,
                                      const char* argv0, std::filesystem::path& home,
                                      const std::function<void(CommandLine&)>& parse) {
    const std::string& mode = syntax.mode;
    const std::string usage = syntax.Usage();
    try {
        CommandLine line(std::move(args), &syntax.options);
        // --help and -h come before everything else, so they print usage even next to arguments
        // that are otherwise wrong.
        if (line.TakeFlag("--help") || line.TakeFlag("-h")) {
            std::cout << usage;
            return 0;
        }
        // --home is taken before the mode's parser sees the line.
        home = AppFolderFrom(line, argv0);
        parse(line);
    } catch (const UsageError& e) {
        std::cerr << (mode.empty() ? "tev" : "tev " + mode) << ": " << e.message << "\n" << usage;
        return 2;
    }
    // Nothing returned means the mode should run.
    return std::nullopt;
}

std::filesystem::path AppFolderFrom(CommandLine& line, const char* argv0) {
    const std::optional<std::string> option = line.TakeOption("--home");
    if (option) {
        // A folder that is not there is a mistake on the command line, said at once rather than as
        // a missing file deep inside it.
        std::error_code ec;
        // The error_code overload makes a missing or unreadable path count as "not a folder"
        // instead of throwing.
        if (option->empty() || !std::filesystem::is_directory(*option, ec)) {
            throw UsageError{"--home " + *option + " is not a folder"};
        }
    }
    // Without --home an empty string is passed on.
    return FindAppFolder(option.value_or(""), argv0);
}

namespace {
// A function-local static, empty until a source is set.
LabelFontSource& FontSource() {
    static LabelFontSource source;
    return source;
}
}  // namespace

void SetLabelFontSource(LabelFontSource source) { FontSource() = std::move(source); }

// With no source set, labels get no font.
std::shared_ptr<const render::Font> LabelFont() { return FontSource() ? FontSource()() : nullptr; }

int RunOnCharacter(const ModeSyntax& syntax, std::vector<std::string> args, const char* argv0,
                   const std::function<std::string(CommandLine&)>& parse,
                   const std::function<int(engine::Engine&, const bool& failed)>& work) {
    std::filesystem::path home;
    std::string name;
    if (auto status = ParseModeArguments(syntax, std::move(args), argv0, home,
                                         [&](CommandLine& line) { name = parse(line); })) {
        return *status;
    }
    const std::string who = "tev " + syntax.mode;
    const StopSignals stopSignals;
    engine::Engine engine(home);
    // `loaded` turns true only after the load succeeds, so PrintReports prints earlier reports as
    // "report" without failing.
    bool loaded = false;
    bool failed = false;
    // The handler keeps references to `loaded` and `failed`, which live as long as the engine that
    // calls it.
    engine.SetReportHandler(PrintReports(loaded, failed));
    try {
        engine.SetupPreview(engine::kPreviewWidth, engine::kPreviewHeight, engine::kPreviewBackground);
        LoadWarning(engine, name, who);
        loaded = true;
        // `failed` is passed by reference, so work sees reports raised while it runs.
        return work(engine, failed);
    } catch (const UsageError& e) {
        std::cerr << who << ": " << e.message << "\n" << syntax.Usage();
        return 2;
    } catch (const Error& e) {
        std::cerr << who << ": error " << e.number() << ": " << e.description() << "\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        // File system errors are given the file-write error number.
        std::cerr << who << ": error " << kErrFileWrite << ": " << e.what() << "\n";
        return 1;
    }
}

std::string TakeOutput(CommandLine& line) {
    // -o is looked up first; --output is read only when -o is absent.
    auto output = line.TakeOption("-o");
    if (!output) output = line.TakeOption("--output");
    // "-o=" with an empty value is refused like a missing one.
    if (!output || output->empty()) throw UsageError{"give the file to write with -o FILE"};
    return *output;
}

int ParseIntOption(const std::string& name, const std::string& value) {
    int result = 0;
    // from_chars takes no leading "+" or spaces, and a value out of int range also sets ec.
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    // Trailing characters are refused: "12x" stops at "x", so it is an error, not 12.
    if (ec != std::errc() || ptr != value.data() + value.size()) {
        throw UsageError{name + " expects a whole number, not \"" + value + "\""};
    }
    return result;
}

std::optional<formats::SffVersion> TakeSffVersion(CommandLine& line) {
    const auto version = line.TakeOption("--sff-version");
    if (!version) return std::nullopt;
    if (*version == "1") return formats::SffVersion::V1;
    if (*version == "2") return formats::SffVersion::V2;
    throw UsageError{"--sff-version expects 1 or 2, not \"" + *version + "\""};
}

BuildFileChoice TakeBuildFileChoice(CommandLine& line) {
    BuildFileChoice choice;
    choice.file = line.TakeOption("--mugen");
    choice.ignore = line.TakeFlag("--no-mugen");
    // Both are checked only after both are taken, so either order on the line is refused.
    if (choice.file && choice.ignore) throw UsageError{"--mugen FILE and --no-mugen exclude each other"};
    if (choice.file && choice.file->empty()) throw UsageError{"--mugen expects the build file to read"};
    return choice;
}

engine::CharacterBuild LoadChosenBuild(const BuildFileChoice& choice, const std::filesystem::path& home,
                                       const std::string& name, const model::CharacterModel& model) {
    // --no-mugen gives a default-constructed build with no file behind it.
    if (choice.ignore) return {};
    // A file named on the command line is passed as both its path and its shown name.
    if (choice.file) return engine::LoadCharacterBuild(*choice.file, *choice.file, true, model);
    // Without either option, the build file is located from the application folder and the
    // definition name.
    const engine::BuildFileLocation file = engine::BuildFileOf(home, name);
    return engine::LoadCharacterBuild(file.path, file.shown, false, model);
}

bool HoldsFolderLock(const FolderLock& lock, const std::filesystem::path& home, const std::string& who) {
    switch (lock.state()) {
        case FolderLock::State::Acquired: return true;
        case FolderLock::State::HeldElsewhere:
            std::cerr << who << ": another copy of tev is already running with the application folder "
                      << home.string() << " (or with another whose pic folder is " << lock.folder().string()
                      << "); this one ends\n";
            return false;
        // An unavailable lock leaves the switch and falls through to the error message below.
        case FolderLock::State::Unavailable: break;
    }
    std::cerr << who << ": error " << kErrFolderLock << ": Cannot lock the pic folder " << lock.folder().string()
              << " of the application folder " << home.string() << " for writing (" << lock.reason()
              << "), so another writer could not be kept out; this one ends\n";
    return false;
}

std::function<void(const model::ErrorReport&)> PrintReports(const bool& loaded, bool& failed) {
    return [&loaded, &failed](const model::ErrorReport& r) {
        std::cerr << (loaded ? "error " : "report ") << r.ErrNumber << ": " << r.ErrText[0];
        // The second text is printed only when present.
        if (!r.ErrText[1].empty()) std::cerr << " / " << r.ErrText[1];
        std::cerr << "\n";
        // Once set, `failed` stays true for later reports.
        failed = failed || loaded;
    };
}

void PrintWarnings(const model::ErrorReport& report, std::ostream& out, const std::string& lead) {
    for (const model::Warning& w : report.warnings) out << lead << "warning " << w.number << ": " << w.text << "\n";
}

model::DefinitionInfo LoadWarning(engine::Engine& engine, const std::string& name, const std::string& who) {
    try {
        model::DefinitionInfo info = engine.Load(name);
        PrintWarnings(engine.report(), std::cerr, who + ": ");
        return info;
    } catch (...) {
        PrintWarnings(engine.report(), std::cerr, who + ": ");
        throw;
    }
}

}  // namespace tev::app

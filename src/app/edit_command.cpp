/*
 * Implements tev edit. RunEdit parses --part and the value options into an EditRequest, splitting
 * each value's numbers with ParseNumbers at parse time, so malformed text is a usage error. Edit
 * then opens chars/NAME through model::DefinitionEditor, finds the part and applies every option
 * to a copy of its rig. The range checks in WholeNumber and RealNumber throw Error and end the run
 * with status 1 before SetRig or Save is reached. Apply relies on ParseNumbers having already
 * checked each option's count.
 */
#include "app/commands.h"

#include "app/command_line.h"
#include "base/error.h"
#include "base/files.h"
#include "base/numeric.h"
#include "base/text_encoding.h"
#include "model/definition_editor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::app {

namespace {

// The help text that EditSyntax shows for the mode.
constexpr const char* kDescription =
    "Changes the rig values of one part in the definition chars/NAME, as the rig editor does: only the\n"
    "characters of the numbers that change are replaced, a value the part's lines lack is added as one\n"
    "line, and everything else of the file stays as it is. Prints each change as\n"
    "\"line 44: rect 68, 4, 24, 28 -> 70, 4, 24, 28\" and writes the file through a temporary name; the\n"
    "first write keeps the previous file as chars/NAME with the extension .bak. Nothing is written when\n"
    "no value changes. Exit status 0 when done, 1 for an error (an unknown part, a value out of\n"
    "range; nothing is written then), 2 for wrong arguments.\n";

// The numbers of an option such as "--rect 1,2,3,4", as written: their count is checked, their
// range is left to the caller (a number out of range is an error of the edit, not of the syntax).
std::vector<double> ParseNumbers(const std::string& name, const std::string& value, std::size_t count) {
    std::vector<double> numbers;
    std::string_view rest = value;
    // Each pass parses the text up to the next comma, then drops it and the comma from rest.
    while (true) {
        const std::size_t comma = rest.find(',');
        std::string_view piece = TrimBlanksAndTabs(rest.substr(0, comma));
        // from_chars does not accept a leading '+', so "+5" is cut to "5" first.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        double number = 0.0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        // The whole piece must be read: "1x" and the empty piece of "1,,2" fail, while a value
        // beyond a double's range is let through.
        if (piece.empty() || ptr != piece.data() + piece.size() ||
            (ec != std::errc() && ec != std::errc::result_out_of_range)) {
            break;
        }
        // Beyond the range of a double, strtod gives the infinity or the zero the text is closest to.
        numbers.push_back(ec == std::errc::result_out_of_range ? std::strtod(std::string(piece).c_str(), nullptr)
                                                               : number);
        if (comma == std::string_view::npos) {
            // Only the last piece can end the loop successfully, and the count must match exactly:
            // "1,2,3" for --rect breaks out to the error.
            if (numbers.size() == count) return numbers;
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    // The counts in use are 1, 2 and 4, so every other count is worded as four numbers.
    const char* what = count == 1 ? "a number" : count == 2 ? "two numbers X,Y" : "four numbers X,Y,W,H";
    throw UsageError{name + " expects " + what + ", not \"" + value + "\""};
}

std::int32_t WholeNumber(const std::string& name, double value) {
    // The negated comparison also rejects NaN; 1.5 fails because nearbyint gives 2, and 2147483648
    // fails the upper bound.
    if (!(std::nearbyint(value) == value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw Error(kErrOverflow, "Overflow: " + name + " takes whole numbers from -2147483648 to 2147483647, not " +
                                      FormatNumber(value));
    }
    return static_cast<std::int32_t>(value);
}

float RealNumber(const std::string& name, double value) {
    // NaN and infinity are rejected, as is any finite double beyond float's range, such as 1e39.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        throw Error(kErrOverflow, "Overflow: " + name + " takes numbers from -3.4e38 to 3.4e38, not " +
                                      FormatNumber(value));
    }
    return static_cast<float>(value);
}

// The options as given, still unchecked for range.
struct EditRequest {
    std::string name;
    std::string part;
    // Filled in the order of kValueOptions in RunEdit, not the order the options were typed.
    std::vector<std::pair<std::string, std::vector<double>>> values;  // option, numbers
};

// The numbers' count has already been checked by ParseNumbers; an option not listed here leaves
// the rig unchanged.
void Apply(model::PartRig& rig, const std::string& option, const std::vector<double>& v) {
    if (option == "--rect") {
        // Elements are checked one by one; the first out-of-range value throws, leaving earlier
        // ones set only in the local copy.
        for (std::size_t k = 0; k < 4; ++k) rig.rect[k] = WholeNumber(option, v[k]);
    } else if (option == "--center") {
        rig.center = {WholeNumber(option, v[0]), WholeNumber(option, v[1])};
    } else if (option == "--pos") {
        rig.pos = {WholeNumber(option, v[0]), WholeNumber(option, v[1])};
    } else if (option == "--angle") {
        rig.angle = RealNumber(option, v[0]);
    } else if (option == "--scale") {
        rig.scale = {RealNumber(option, v[0]), RealNumber(option, v[1])};
    } else if (option == "--layer") {
        rig.layer = WholeNumber(option, v[0]);
    }
}

int Edit(const std::filesystem::path& home, const EditRequest& request) {
    const std::string source = "chars/" + request.name;
    const std::filesystem::path file = ResolvePath(home / "chars", request.name);
    model::DefinitionEditor editor = model::DefinitionEditor::Open(file, source);
    const std::int32_t part = editor.FindPart(request.part);
    // FindPart's 0 is taken as no match, since the parts are numbered from 1.
    if (part == 0) {
        throw Error(kErrIndexOutOfRange, "Subscript out of range: " + source + " has no part \"" + request.part +
                                             "\"; its parts are 1 to " + std::to_string(editor.PartCount()));
    }
    model::PartRig rig = editor.Rig(part);
    // Every option is applied to the copy before SetRig, so a range error in any of them leaves
    // the editor untouched.
    for (const auto& [option, numbers] : request.values) Apply(rig, option, numbers);
    const std::vector<model::EditNote> notes = editor.SetRig(part, rig);
    // When the new values equal the old ones, the run still succeeds with status 0, but nothing is
    // saved.
    if (!editor.Changed()) {
        std::cerr << "tev edit: part " << part << " \"" << editor.PartName(part)
                  << "\" already has these values; nothing written\n";
        return 0;
    }
    // The notes are printed after Save, so they appear only once the save has returned.
    editor.Save(file);
    for (const model::EditNote& note : notes) std::cout << note.text << "\n";
    return 0;
}

}  // namespace

const ModeSyntax& EditSyntax() {
    static const ModeSyntax syntax{"edit", "NAME --part P", kDescription,
                                   {{"--part", "P", "the part to change: its number or its name"},
                                    {"--rect", "X,Y,W,H", "the part's rectangle in the part image"},
                                    {"--center", "X,Y", "the pivot, relative to the rectangle"},
                                    {"--pos", "X,Y", "the pivot relative to the parent's pivot"},
                                    {"--angle", "A", "the part's own angle in degrees"},
                                    {"--scale", "SX,SY", "the scale factors"},
                                    {"--layer", "N", "the drawing layer"}}};
    return syntax;
}

int RunEdit(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    EditRequest request;
    // The count of numbers each value option expects, passed to ParseNumbers.
    static const std::vector<std::pair<std::string, std::size_t>> kValueOptions = {
        {"--rect", 4}, {"--center", 2}, {"--pos", 2}, {"--angle", 1}, {"--scale", 2}, {"--layer", 1}};
    if (auto status = ParseModeArguments(EditSyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            const auto part = line.TakeOption("--part");
            if (!part) throw UsageError{"--part P names the part to change"};
            request.part = *part;
            for (const auto& [option, count] : kValueOptions) {
                if (auto v = line.TakeOption(option)) {
                    request.values.emplace_back(option, ParseNumbers(option, *v, count));
                }
            }
            // The name is taken after every option has been removed from the line.
            request.name = line.TakeName();
        })) {
        return *status;
    }
    try {
        return Edit(home, request);
    } catch (const Error& e) {
        std::cerr << "tev edit: error " << e.number() << ": " << e.description() << "\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "tev edit: error " << kErrFileWrite << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace tev::app

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/part_rig.h"

namespace tev::model {

// One change the editor made, for the status line and `tev edit`'s output.
struct EditNote {
    std::int32_t line = 0;   // 1-based line of the definition that now holds the value
    std::string text;        // "line 44: rect 68, 4, 24, 28 -> 70, 4, 24, 28"
    bool repeatedProperty = false;  // the property is set on more than one line; the later counted
};

// A definition file held as bytes, with the place of every value rigging changes. Edits replace only
// the characters of the numbers they change; a property that is absent is added as one line in the
// part's block (block dialect) or after the part's last line (older dialect), in the file's own
// indentation, line ending and key spelling. Everything else stays byte for byte, in every encoding
// the reader takes (UTF-16 LE/BE with or without a mark, UTF-8 with or without a mark) and with any
// mix of line endings. Setting a property back to the value the file had when it was read restores
// that property's original bytes (a line that was added is removed again), so undoing every change
// gives the original file.
class DefinitionEditor {
public:
    // Reads definition bytes; `source` names it in messages ("chars/20.ini"). Raises tev::Error (with
    // a number and a text) when the bytes are no definition the reader would load.
    DefinitionEditor(std::string bytes, std::string source);
    // Reads the file; raises tev::Error when it cannot be read.
    static DefinitionEditor Open(const std::filesystem::path& file, std::string source);

    std::int32_t PartCount() const;
    const std::string& PartName(std::int32_t part) const;
    // A part by its number ("3") or its name (any letter case, as the reader matches names); 0: none.
    std::int32_t FindPart(std::string_view numberOrName) const;
    // The part's values as the edited file gives them (the reader's values: the later of two lines
    // counts).
    PartRig Rig(std::int32_t part) const;
    // Sets the part's values; returns one note per property that changed (empty when none did).
    // Raises tev::Error for a part out of range or a value the reader would refuse (a rectangle with
    // a negative size, a number outside the 32-bit range...), or for a value that would need a line
    // added to a part that has no block of its own (block dialect) or that would make UTF-8 without a
    // mark read as UTF-16, changing nothing then.
    std::vector<EditNote> SetRig(std::int32_t part, const PartRig& rig);

    // The file's bytes as edited, and whether they differ from the bytes read.
    const std::string& Bytes() const;
    bool Changed() const;
    // Writes Bytes() to `file` through a temporary name; before the first Save of this editor it keeps
    // the file's previous content as `file` with the extension ".bak" (chars/20.bak). Raises tev::Error
    // and leaves the file as it was on failure. After it, Changed() is false (the saved bytes are the
    // new base).
    void Save(const std::filesystem::path& file);

private:
    // The numbers of a part that rigging changes, one by one, in the order of PartRig.
    static constexpr int kComponents = 12;
    using Components = std::array<double, kComponents>;
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    // One line of the file: its bytes without and with its line end, and its text as UTF-8.
    struct Line {
        std::string raw;
        std::string eol;
        std::string text;
    };
    // A line that sets rig values of a part: its key (an index into the dialect's key table) and the
    // places of its numbers in the line's text.
    struct PropertyLine {
        std::int32_t line = 0;
        std::int32_t part = 0;
        int key = 0;
        std::vector<Span> fields;
        std::size_t contentEnd = 0;
    };
    // Where a component's counting value stands (-1: no line sets it) and every line that sets it.
    struct Site {
        std::int32_t property = -1;
        int field = 0;
        std::vector<std::int32_t> lines;
    };
    struct PartPlaces {
        std::array<Site, kComponents> sites;
        std::int32_t anchor = -1;  // the line after which added lines go
        std::int32_t layout = -1;  // a property line whose indentation and spacing added lines copy
    };
    struct Rendered;

    void SplitIntoLines(std::size_t start, std::size_t unit);
    void Scan();
    void ScanOlderLine(const std::string& lineKey, std::int32_t n);
    void ScanBlockLine(const std::string& content, const std::string& lineKey, std::int32_t n);
    static double FirstNumberOf(std::string_view text);
    void AddProperty(std::int32_t part, int key, std::int32_t n, std::vector<Span> fields, std::size_t end);
    void CheckAgainstReader(const std::vector<std::string>& decodedLines);
    double FieldValue(std::int32_t part, int component) const;
    void CheckSetRig(std::int32_t part, const Components& wanted) const;
    Rendered Render() const;
    std::string LineWithEdits(const PropertyLine& property,
                              const std::vector<std::pair<int, std::string>>& edits) const;
    std::string AddedLine(std::int32_t part, int key) const;
    std::string KeySpelling(int key) const;
    std::string Encode(std::string_view utf8) const;
    EditNote Note(std::int32_t part, int property, const Components& before, const Rendered& rendered) const;

    std::string source_;
    std::string base_;   // the bytes Changed() compares with: those read, then those saved
    std::string bytes_;
    std::string bom_;
    int encoding_ = 0;   // TextEncoding
    bool blockDialect_ = false;
    bool saved_ = false;
    bool validText_ = true;  // false for UTF-8 without a mark that holds bytes UTF-8 does not allow
    std::vector<Line> lines_;
    std::vector<PropertyLine> properties_;
    std::vector<std::string> partNames_;
    std::vector<PartPlaces> places_;         // by part number; [0] unused
    std::vector<Components> original_;       // the values as read
    std::vector<Components> current_;        // the values as edited
    std::string defaultEol_;
    std::string separator_;  // between the numbers of a line, as the file writes it
    // Scanning state.
    std::int32_t scanPartCount_ = 0;
    int depth_ = 0;
    std::int32_t currentPart_ = 0;
    std::int32_t lastMaxLine_ = -1;
};

}  // namespace tev::model

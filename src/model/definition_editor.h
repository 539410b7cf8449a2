#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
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
    // a negative size, a number outside the 32-bit range...), changing nothing then.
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
    std::string source_;
    std::string original_;
    std::string bytes_;
    std::string savedBase_;
    bool saved_ = false;
    std::vector<std::string> partNames_;
};

}  // namespace tev::model

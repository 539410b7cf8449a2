#pragma once

#include "model/character_model.h"
#include "model/error_report.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::model {

// The state the reader keeps for animation blocks while it reads one file.
struct AnimBlockState {
    std::int32_t current = -1;  // index of the current animation in Anim
    bool open = false;
    std::int32_t openedAt = 0;  // the line that opened the current block
    std::int32_t keyCount = -1;
    std::int32_t scanCount = -1;
};

// Opens an animation block for its opening line ("part.anim[name]"): appends an animation to Anim.
void OpenAnimBlock(CharacterModel& model, AnimBlockState& state, std::string_view line);

// Handles one line of an open block, the opening line included, given as its content (the line
// through StripComment, which the reader does once a line): every line adds a key; "scan",
// "scannum" and "scanaxis" lines also set the scan data; ")" closes the block after this line.
// `where` names the file and line for error texts; `lineNumber` is stored with the key. Names of parts
// that no part has ("(name)", "scanaxis") are warned of through `report` when one is given.
void HandleBlockLine(CharacterModel& model, AnimBlockState& state, std::string_view content,
                     std::int32_t lineNumber, const std::string& where, ErrorReport* report = nullptr);

// Fills one key from the comma-separated columns of a line.
KeyType ReadKeyLine(const CharacterModel& model, std::string_view line, const std::string& where);
// The same for a line's content, already without its comment (StripComment).
KeyType ReadKeyContent(const CharacterModel& model, std::string_view content, const std::string& where);

}  // namespace tev::model

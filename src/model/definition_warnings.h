#pragma once

#include "model/character_model.h"
#include "model/error_report.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tev::model {

// Where the reader found things, for warnings that point at them: per part, the line that named it
// and the line that gave its rectangle (0: none).
struct PartLines {
    std::array<std::int32_t, kPartSlots> name{};
    std::array<std::int32_t, kPartSlots> rect{};
};

// The text in double quotes, as warnings name words.
std::string Quoted(std::string_view text);
// "chars/x.ini, line 12: " (or "chars/x.ini: " for line 0), the start of every warning's text.
std::string WarningPlace(const std::string& source, std::int32_t line);
// " Did you mean "torso"?" for the part name nearest to `word`; empty when none is near.
std::string DidYouMean(std::string_view word, const CharacterModel& model);

// A first line that is the block dialect's header but for blanks, tabs or the case of its letters.
void WarnOfDialectHeader(const std::string& firstLine, const std::string& source, ErrorReport& report);

// Every warning names the file `model.source`.

// What can be seen once every line is read, before preparation: two parts or two animations with one
// name, scan lines without a group number, scan entries that never fire.
void WarnOfReadDefinition(const CharacterModel& model, const PartLines& partLines, ErrorReport& report);

// What the prepared animations show: parts whose keys repeat after different numbers of ticks, and
// scan periods that are not a multiple of the animation's cycle.
void WarnOfPreparedAnimations(const CharacterModel& model, ErrorReport& report);

// Part and key rectangles that reach outside the part image of `width` x `height` pixels.
void WarnOfRectangles(const CharacterModel& model, const PartLines& partLines, std::int32_t width,
                      std::int32_t height, ErrorReport& report);

}  // namespace tev::model

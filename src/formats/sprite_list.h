#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::formats {

// One sprite of a sprite list: the frame file (as written in the list, relative to the list's folder),
// its group and image number, and its axis.
struct SpriteListEntry {
    std::string fileName;
    std::int32_t group = 0;
    std::int32_t image = 0;
    std::int32_t axisX = 0;
    std::int32_t axisY = 0;
    // The list line of the file name, for messages.
    std::int32_t line = 0;
};

// Reads a sprite list in the five-line format the sffmaker list uses: per sprite the frame file, the
// group, the image number and the axis x and y, each on a line of its own. Lines beginning with ";"
// and blank lines are skipped. A hand-written sprite maker script may start with the archive's name
// (a line ending in ".sff") and the option lines before it ("#" and the menu choices); those are
// skipped too. The text is UTF-8 when it is well-formed UTF-8, else Windows-1252 (the list's own code
// page).
//
// Raises error 321 naming `shown` and the line when a number is not a whole number, a group or image
// number lies outside 0 to 65535, an axis outside -32768 to 32767, or the list ends inside an entry.
std::vector<SpriteListEntry> ReadSpriteList(std::string_view bytes, const std::string& shown);

// The same for one entry given as its five lines (the output step's list entry); `line` is the line
// number of the first.
SpriteListEntry ParseSpriteEntry(const std::vector<std::string>& lines, std::int32_t line, const std::string& shown);

}  // namespace tev::formats

#include "formats/sprite_list.h"

#include "base/error.h"
#include "base/text_encoding.h"

#include <charconv>

namespace tev::formats {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EndsWithSff(std::string_view name) {
    return name.size() >= 4 && LowerCase(name.substr(name.size() - 4)) == ".sff";
}

std::int32_t ReadField(std::string_view text, const char* what, std::int32_t low, std::int32_t high,
                       std::int32_t line, const std::string& shown) {
    const std::string_view value = Trimmed(text);
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    const auto at = shown + " line " + std::to_string(line) + ": ";
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
        throw Error(kErrBadImage, at + "the " + std::string(what) + " \"" + std::string(value) +
                                      "\" is not a whole number");
    }
    if (number < low || number > high) {
        throw Error(kErrBadImage, at + "the " + std::string(what) + " " + std::string(value) + " is outside " +
                                      std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<std::int32_t>(number);
}

struct Line {
    std::string text;
    std::int32_t number;
};

// Reads the five lines from `first` on as one entry.
SpriteListEntry ParseEntry(const Line* first, const std::string& shown) {
    SpriteListEntry entry;
    entry.fileName = first[0].text;
    entry.line = first[0].number;
    entry.group = ReadField(first[1].text, "group number", 0, 65535, first[1].number, shown);
    entry.image = ReadField(first[2].text, "image number", 0, 65535, first[2].number, shown);
    entry.axisX = ReadField(first[3].text, "axis x", -32768, 32767, first[3].number, shown);
    entry.axisY = ReadField(first[4].text, "axis y", -32768, 32767, first[4].number, shown);
    return entry;
}

}  // namespace

SpriteListEntry ParseSpriteEntry(const std::vector<std::string>& lines, std::int32_t line, const std::string& shown) {
    if (lines.size() != 5 || Trimmed(lines[0]).empty()) {
        throw Error(kErrBadImage, shown + " line " + std::to_string(line) +
                                      ": a sprite entry needs five lines (file, group, image, axis x, axis y)");
    }
    Line entry[5];
    for (std::size_t k = 0; k < 5; ++k) entry[k] = {std::string(Trimmed(lines[k])), line + static_cast<std::int32_t>(k)};
    return ParseEntry(entry, shown);
}

std::vector<SpriteListEntry> ReadSpriteList(std::string_view bytes, const std::string& shown) {
    const std::string text = IsValidUtf8(bytes) ? std::string(bytes) : DecodeWindows1252(bytes);
    std::vector<Line> lines;
    std::int32_t number = 0;
    for (const std::string& raw : SplitLines(text)) {
        ++number;
        const std::string_view line = Trimmed(raw);
        if (!line.empty() && line.front() != ';') lines.push_back({std::string(line), number});
    }
    std::size_t next = 0;
    // A sprite maker script opens with its option choices ("#" and menu numbers) and the archive's
    // name; the archive is the one the command names, so all of that is passed over.
    if (!lines.empty() && (lines[0].text == "#" || EndsWithSff(lines[0].text))) {
        while (next < lines.size() && !EndsWithSff(lines[next].text)) ++next;
        if (next == lines.size()) {
            throw Error(kErrBadImage, shown + " line " + std::to_string(lines[0].number) +
                                          ": the options at the start are not followed by the archive's name");
        }
        ++next;
    }
    std::vector<SpriteListEntry> entries;
    while (next < lines.size()) {
        // "#", "1" and a palette choice before a sprite override its palette type; the archive takes
        // each frame's palette from the frame, so the choice is passed over.
        if (lines[next].text == "#") {
            next += 3;
            continue;
        }
        if (lines.size() - next < 5) {
            throw Error(kErrBadImage, shown + " line " + std::to_string(lines[next].number) +
                                          ": the list ends inside the entry of \"" + lines[next].text +
                                          "\" (five lines each: file, group, image, axis x, axis y)");
        }
        entries.push_back(ParseEntry(&lines[next], shown));
        next += 5;
    }
    return entries;
}

}  // namespace tev::formats

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::formats {

// One sprite of a sprite list: the frame file (as written in the list, relative to the list's folder,
// or absolute when it starts with "/" or "\"), its group and image number, and its axis.
struct SpriteListEntry {
    std::string fileName;
    std::int32_t group = 0;
    std::int32_t image = 0;
    std::int32_t axisX = 0;
    std::int32_t axisY = 0;
    // The list line of the file name, for messages.
    std::int32_t line = 0;
};

// The longest list line that is read as a file name or number; longer lines (beyond a comment) are
// refused, so that a list of one huge line is never held whole.
inline constexpr std::size_t kLongestListLine = 4096;

// Reads a sprite list in the five-line format the sffmaker list uses: per sprite the frame file, the
// group, the image number and the axis x and y, each on a line of its own. Lines beginning with ";"
// and blank lines are skipped. A hand-written sprite maker script may start with the archive's name
// (a line ending in ".sff") and the option lines before it ("#" and the menu choices); those are
// skipped too. A list with a byte-order mark is UTF-8 (the mark dropped) or UTF-16, as definitions
// are; without one the text is UTF-8 when it is well-formed UTF-8, else Windows-1252 (the list's own
// code page).
//
// The bytes are taken a piece at a time (Feed, then Finish), and only the lines that are neither blank
// nor comments are kept, so that memory follows the entries rather than the file.
//
// Raises error 321 naming `shown` and the line when a number is not a whole number, a group or image
// number lies outside 0 to 65535, an axis outside -32768 to 32767, a file name holds a NUL byte, a
// line is longer than kLongestListLine bytes, or the list ends inside an entry. Messages quote at most
// 80 characters of a line.
class SpriteListReader {
public:
    explicit SpriteListReader(std::string shown);
    void Feed(std::string_view bytes);
    std::vector<SpriteListEntry> Finish();

private:
    enum class Encoding { Unknown, Bytes, Utf16LE, Utf16BE };
    struct Line {
        std::string text;
        std::int32_t number;
        bool overlong;
    };

    void FeedText(std::string_view text);
    void EndLine();
    void CheckUtf8(std::string_view bytes);

    std::string shown_;
    Encoding encoding_ = Encoding::Unknown;
    std::string head_;  // the first bytes, until the byte-order mark is known
    std::string carry_;  // bytes of a character cut by the end of a piece
    bool validUtf8_ = true;
    // The line being read: its text from its first non-blank character, up to kLongestListLine bytes.
    std::string current_;
    bool currentOverlong_ = false;
    bool afterCarriageReturn_ = false;
    std::int32_t number_ = 1;
    std::vector<Line> lines_;
};

std::vector<SpriteListEntry> ReadSpriteList(std::string_view bytes, const std::string& shown);

// The same for one entry given as its five lines (the output step's list entry); `line` is the line
// number of the first.
SpriteListEntry ParseSpriteEntry(const std::vector<std::string>& lines, std::int32_t line, const std::string& shown);

// A list line as messages quote it: at most 80 characters, the rest cut off with "...", and a NUL
// byte shown as "\0", so that no message is cut short or runs to the size of the file.
std::string QuotedListText(std::string_view text);

}  // namespace tev::formats

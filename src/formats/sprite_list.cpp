/*
 * Turns the bytes of a sprite list, given in pieces, into sprite entries. Feed first settles the
 * encoding from a byte-order mark held in head_. It then passes byte text through CheckUtf8 and
 * FeedText, or decodes UTF-16 units before FeedText; carry_ keeps whatever a piece cuts in two, a
 * UTF-8 sequence or a UTF-16 unit, for the next piece. FeedText splits lines on CR, LF or CRLF,
 * and EndLine keeps only lines that are neither blank nor comments, each with its number. Finish
 * must follow the last Feed: it flushes the held bytes and the open line, re-reads every kept line
 * as Windows-1252 if any byte was not well-formed UTF-8, and hands the lines to ParseLines, which
 * reads five lines per entry.
 */
#include "formats/sprite_list.h"

#include "base/error.h"
#include "base/text_encoding.h"
#include "base/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tev::formats {

namespace {

// QuotedListText counts whole characters, not bytes, so a quote never ends inside a UTF-8
// sequence.
constexpr std::size_t kQuotedCharacters = 80;

// Case does not matter, so "FIGHTER.SFF" and "a.Sff" both count; a name shorter than four bytes
// never does.
bool EndsWithSff(std::string_view name) {
    return name.size() >= 4 && LowerCase(name.substr(name.size() - 4)) == ".sff";
}

std::string At(const std::string& shown, std::int32_t line) { return shown + " line " + std::to_string(line) + ": "; }

// The value is read into 64 bits so that a number just past the int32 range is caught by the range
// test and not wrapped. A run of digits too long even for 64 bits still reaches the end of the
// text with result_out_of_range, so it is reported as out of range and not as not a number. Any
// other leftover text, as in "12a" or "+5" (from_chars takes no "+"), is not a whole number.
std::int32_t ReadField(std::string_view text, const char* what, std::int32_t low, std::int32_t high,
                       std::int32_t line, const std::string& shown) {
    const std::string_view value = TrimBlanksAndTabs(text);
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    const bool tooLarge = ec == std::errc::result_out_of_range && end == value.data() + value.size();
    if (value.empty() || (ec != std::errc() && !tooLarge) || end != value.data() + value.size()) {
        throw Error(kErrBadImage, At(shown, line) + "the " + std::string(what) + " \"" + QuotedListText(value) +
                                      "\" is not a whole number");
    }
    if (tooLarge || number < low || number > high) {
        throw Error(kErrBadImage, At(shown, line) + "the " + std::string(what) + " " + QuotedListText(value) +
                                      " is outside " + std::to_string(low) + " to " + std::to_string(high));
    }
    // The range test above keeps every allowed bound inside int32, so the cast cannot change the
    // value.
    return static_cast<std::int32_t>(number);
}

// A view of a kept line; its text points into a string that must outlive it, lines_ in Finish or
// the caller's vector in ParseSpriteEntry.
struct LineView {
    std::string_view text;
    std::int32_t number;
    bool overlong;
};

// Reads the five lines from `first` on as one entry.
SpriteListEntry ParseEntry(const LineView* first, const std::string& shown) {
    // All five lines are checked for length before any field is read, so an overlong line is
    // reported as too long and not as a bad number made from its cut-off text.
    for (int k = 0; k < 5; ++k) {
        if (first[k].overlong) {
            throw Error(kErrBadImage, At(shown, first[k].number) + "the line \"" + QuotedListText(first[k].text) +
                                          "\" is longer than " + std::to_string(kLongestListLine) + " bytes");
        }
    }
    SpriteListEntry entry;
    entry.fileName = std::string(first[0].text);
    entry.line = first[0].number;
    // A NUL byte ends a name for the system: "a.pcx\0../x" would open "a.pcx".
    if (entry.fileName.find('\0') != std::string::npos) {
        throw Error(kErrBadImage, At(shown, entry.line) + "the file name \"" + QuotedListText(entry.fileName) +
                                      "\" holds a NUL byte");
    }
    // Group and image take unsigned 16-bit values and the axes signed 16-bit ones, so a group of
    // "70000" raises "outside 0 to 65535".
    entry.group = ReadField(first[1].text, "group number", 0, 65535, first[1].number, shown);
    entry.image = ReadField(first[2].text, "image number", 0, 65535, first[2].number, shown);
    entry.axisX = ReadField(first[3].text, "axis x", -32768, 32767, first[3].number, shown);
    entry.axisY = ReadField(first[4].text, "axis y", -32768, 32767, first[4].number, shown);
    return entry;
}

std::vector<SpriteListEntry> ParseLines(const std::vector<LineView>& lines, const std::string& shown) {
    std::size_t next = 0;
    // An overlong line's text is cut at kLongestListLine bytes, so it is never taken for the
    // archive's name, even when the cut text happens to end in ".sff".
    const auto isArchiveName = [&](std::size_t k) { return !lines[k].overlong && EndsWithSff(lines[k].text); };
    // A sprite maker script opens with its option choices ("#" and menu numbers) and the archive's
    // name; the archive is the one the command names, so all of that is passed over.
    if (!lines.empty() && (lines[0].text == "#" || isArchiveName(0))) {
        while (next < lines.size() && !isArchiveName(next)) ++next;
        // Reached when the list opens with "#" but no kept line after it ends in ".sff".
        if (next == lines.size()) {
            throw Error(kErrBadImage, At(shown, lines[0].number) +
                                          "the options at the start are not followed by the archive's name");
        }
        // Steps past the archive's name; a list that opens with the name itself skips just that
        // one line.
        ++next;
    }
    std::vector<SpriteListEntry> entries;
    while (next < lines.size()) {
        // "#", "1" and a palette choice before a sprite override its palette type; the archive takes
        // each frame's palette from the frame, so the choice is passed over.
        if (lines[next].text == "#") {
            // The "#" and the two lines after it are skipped unchecked; a "#" among the last two
            // lines carries next past the end, and the loop then stops.
            next += 3;
            continue;
        }
        // With fewer than five lines left, the message quotes the first of them as the file name
        // of the unfinished entry.
        if (lines.size() - next < 5) {
            throw Error(kErrBadImage, At(shown, lines[next].number) + "the list ends inside the entry of \"" +
                                          QuotedListText(lines[next].text) +
                                          "\" (five lines each: file, group, image, axis x, axis y)");
        }
        entries.push_back(ParseEntry(&lines[next], shown));
        next += 5;
    }
    return entries;
}

// The length of the UTF-8 sequence a byte starts (1 for a byte that cannot start one).
std::size_t SequenceLength(unsigned char lead) {
    // The high bits of a lead byte give the length: 110xxxxx means two, 1110xxxx three and
    // 11110xxx four; ASCII and continuation bytes fall through to 1.
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::string QuotedListText(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    // Each NUL becomes the two characters "\0" but counts as one character, and multi-byte
    // characters count as one each, so the quote can exceed 80 bytes.
    for (std::size_t characters = 0; i < text.size() && characters < kQuotedCharacters; ++characters) {
        const std::size_t next = utf8::NextCharacter(text, i);
        if (text[i] == '\0') {
            out += "\\0";
        } else {
            out.append(text.substr(i, next - i));
        }
        i = next;
    }
    // The "..." is added only when text is left over, so a line of exactly 80 characters is quoted
    // whole.
    if (i < text.size()) out += "...";
    return out;
}

SpriteListReader::SpriteListReader(std::string shown) : shown_(std::move(shown)) {}

void SpriteListReader::CheckUtf8(std::string_view bytes) {
    // Once any byte has failed, the rest is not checked, because the choice of Windows-1252
    // applies to the whole file.
    if (!validUtf8_) return;
    if (!carry_.empty()) {
        // The character cut at the end of the last piece takes the bytes it still needs.
        const std::size_t length = SequenceLength(static_cast<unsigned char>(carry_[0]));
        // carry_ always starts with the lead byte of a sequence of two to four bytes, so length is
        // larger than its size. A carried E2 82 takes one byte from this piece; if the piece is
        // still too short, the carry grows and waits again.
        const std::size_t take = std::min(length - carry_.size(), bytes.size());
        carry_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (carry_.size() < length) return;
        validUtf8_ = IsValidUtf8(carry_);
        carry_.clear();
        if (!validUtf8_) return;
    }
    // A sequence that the end of this piece cuts waits for the next one.
    std::size_t cut = bytes.size();
    // At most three bytes are looked at, since a cut four-byte sequence leaves at most three.
    // Continuation bytes are stepped over and the first other byte decides: a piece ending in E2
    // 82 finds E2 two back, which needs three bytes, so the cut falls before it. A complete last
    // sequence or an ASCII last byte leaves the cut at the end.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (utf8::IsContinuationByte(static_cast<char>(c))) continue;
        if (SequenceLength(c) > back) cut = bytes.size() - back;
        break;
    }
    // ASCII, most of any list, is passed over eight bytes at a time.
    std::size_t ascii = 0;
    // A word with any high bit set ends the fast scan, and IsValidUtf8 checks from that word's
    // start, so no byte above 0x7F is passed over.
    for (std::uint64_t word; ascii + 8 <= cut; ascii += 8) {
        std::memcpy(&word, bytes.data() + ascii, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    validUtf8_ = IsValidUtf8(bytes.substr(ascii, cut - ascii));
    // Empty unless a cut was found; otherwise it holds the cut sequence's start for the next
    // piece.
    carry_ = bytes.substr(cut);
}

void SpriteListReader::EndLine() {
    // An empty line is only counted. A cut line keeps its trailing blanks because its end was
    // never read. For other lines, FeedText has already dropped the leading blanks, so resizing to
    // the trimmed length removes only the trailing ones.
    if (current_.empty() && !currentOverlong_) {
        ++number_;
        return;
    }
    if (!currentOverlong_) current_.resize(TrimBlanksAndTabs(current_).size());
    // A comment is dropped even when overlong, so a long comment never raises the length error.
    // The number kept is that of the line's own first byte.
    if (!current_.empty() && current_.front() != ';') lines_.push_back({std::move(current_), number_, currentOverlong_});
    current_.clear();
    currentOverlong_ = false;
    ++number_;
}

void SpriteListReader::FeedText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // afterCarriageReturn_ lasts between pieces, so a CRLF split across two Feed calls still
        // ends only one line.
        if (c == '\n' && afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            ++i;
            continue;
        }
        afterCarriageReturn_ = false;
        // Taken only while no line is open, so each LF of the run ends one empty line and adds one
        // to number_. A run that reaches the end of the piece stops at text.size().
        if (c == '\n' && current_.empty() && !currentOverlong_) {
            // A run of empty lines, as fast as they can be counted.
            const std::size_t run = std::min(text.find_first_not_of('\n', i), text.size()) - i;
            number_ += static_cast<std::int32_t>(run);
            i += run;
            continue;
        }
        // A lone CR also ends a line; the flag set here makes an LF right after it end nothing
        // more.
        if (c == '\r' || c == '\n') {
            EndLine();
            afterCarriageReturn_ = c == '\r';
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        std::string_view part = text.substr(i, end - i);
        i = end;
        // Leading blanks and tabs are dropped only while the line is still empty, so blanks spread
        // over several pieces go too, while blanks after text stay.
        if (current_.empty() && !currentOverlong_) {
            const auto first = part.find_first_not_of(" \t");
            part.remove_prefix(first == std::string_view::npos ? part.size() : first);
        }
        // current_ never exceeds kLongestListLine, so room cannot wrap. Bytes beyond it are thrown
        // away and only the flag records them, which keeps one huge line from being held whole.
        const std::size_t room = kLongestListLine - current_.size();
        if (part.size() > room) currentOverlong_ = true;
        current_.append(part.substr(0, room));
    }
}

void SpriteListReader::Feed(std::string_view bytes) {
    // Up to three bytes are gathered to tell a mark: FF FE gives UTF-16LE and FE FF gives
    // UTF-16BE, with the mark dropped from head_; EF BB BF gives UTF-8 with the whole mark
    // dropped. Without a mark, the choice is made as soon as the bytes rule every mark out, as
    // with a first byte other than EF, FF or FE.
    if (encoding_ == Encoding::Unknown) {
        const std::size_t take = std::min<std::size_t>(3 - head_.size(), bytes.size());
        head_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        const auto startsWith = [this](std::string_view mark) { return head_.starts_with(mark); };
        if (startsWith("\xFF\xFE")) {
            encoding_ = Encoding::Utf16LE;
            head_.erase(0, 2);
        } else if (startsWith("\xFE\xFF")) {
            encoding_ = Encoding::Utf16BE;
            head_.erase(0, 2);
        } else if (startsWith("\xEF\xBB\xBF")) {
            encoding_ = Encoding::Bytes;
            head_.clear();
        } else if (head_.size() == 3 || (!head_.empty() && head_[0] != '\xEF' && head_[0] != '\xFF' && head_[0] != '\xFE') ||
                   (head_.size() == 2 && head_[0] == '\xEF' && head_[1] != '\xBB')) {
            encoding_ = Encoding::Bytes;
        } else {
            return;  // too few bytes yet to tell
        }
        // The encoding is now set, so feeding the held bytes again goes straight to the text path.
        // They must go in before the rest of this piece so that the order of the text is kept.
        const std::string head = std::move(head_);
        head_.clear();
        Feed(head);
    }
    if (encoding_ == Encoding::Bytes) {
        CheckUtf8(bytes);
        FeedText(bytes);
        return;
    }
    // UTF-16: whole units are decoded, and a first half of a surrogate pair waits for its second.
    std::string units = std::move(carry_);
    units.append(bytes);
    // An odd last byte waits. A last whole unit whose high byte lies in D8 to DB (at whole-1 in
    // little-endian, whole-2 in big-endian) is a high surrogate and waits too, so little-endian
    // bytes 3D D8 at the end of a piece are held back.
    std::size_t whole = units.size() / 2 * 2;
    const bool bigEndian = encoding_ == Encoding::Utf16BE;
    if (whole >= 2) {
        const auto high = static_cast<unsigned char>(units[whole - (bigEndian ? 2 : 1)]);
        if (high >= 0xD8 && high <= 0xDB) whole -= 2;
    }
    FeedText(DecodeUtf16(std::string_view(units).substr(0, whole), bigEndian));
    // In UTF-16 mode carry_ holds up to three bytes: a held high surrogate, an odd byte, or both.
    carry_ = units.substr(whole);
}

std::vector<SpriteListEntry> SpriteListReader::Finish() {
    // Reached when the whole input was shorter than three bytes and could still have begun a mark,
    // as with EF BB alone, or when nothing was fed.
    if (encoding_ == Encoding::Unknown) {
        // Fewer than three bytes in all, none of them a whole mark.
        encoding_ = Encoding::Bytes;
        const std::string head = std::move(head_);
        head_.clear();
        Feed(head);
    }
    if (encoding_ == Encoding::Bytes) {
        // A UTF-8 sequence still waiting at the end of the file was cut short, so the whole list
        // is read as Windows-1252.
        if (!carry_.empty()) validUtf8_ = false;
    } else {
        FeedText(DecodeUtf16(carry_, encoding_ == Encoding::Utf16BE));
    }
    carry_.clear();
    // Keeps a last line that has no line break after it.
    if (!current_.empty() || currentOverlong_) EndLine();
    std::vector<LineView> lines;
    lines.reserve(lines_.size());
    // The encoding choice needs every byte, so the kept lines stay raw until now. One bad byte
    // anywhere, even in a comment, turns every line into Windows-1252.
    if (!validUtf8_) {
        for (auto& line : lines_) line.text = DecodeWindows1252(line.text);
    }
    // The views point into lines_, which is not changed after this, so they stay valid through
    // ParseLines.
    for (const auto& line : lines_) lines.push_back({line.text, line.number, line.overlong});
    return ParseLines(lines, shown_);
}

SpriteListEntry ParseSpriteEntry(const std::vector<std::string>& lines, std::int32_t line, const std::string& shown) {
    // Exactly five lines are required, and the first must still hold text after trimming.
    if (lines.size() != 5 || TrimBlanksAndTabs(lines[0]).empty()) {
        throw Error(kErrBadImage, At(shown, line) + "a sprite entry needs five lines (file, group, image, axis x, axis y)");
    }
    LineView entry[5];
    for (std::size_t k = 0; k < 5; ++k) {
        // Line numbers run on from `line`, so a message names the field's own line; length is
        // judged on the trimmed text.
        entry[k] = {TrimBlanksAndTabs(lines[k]), line + static_cast<std::int32_t>(k), TrimBlanksAndTabs(lines[k]).size() > kLongestListLine};
    }
    return ParseEntry(entry, shown);
}

// The whole list is fed as a single piece and then finished.
std::vector<SpriteListEntry> ReadSpriteList(std::string_view bytes, const std::string& shown) {
    SpriteListReader reader(shown);
    reader.Feed(bytes);
    return reader.Finish();
}

}  // namespace tev::formats

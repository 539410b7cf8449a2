#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev {

// Text inside the program is UTF-8. Files come in UTF-16 (the definition format's own encoding) or
// UTF-8; these routines convert between them. Invalid sequences become U+FFFD.

enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    std::string text;  // UTF-8
};

// Guesses the encoding: a byte-order mark decides; otherwise bytes that do not look like UTF-16 are
// read as UTF-8.
DecodedText DecodeText(std::string_view bytes);

// Decodes UTF-16 without a byte-order mark as DecodeText does: a lone surrogate, and an odd byte at
// the end, become U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian);

// Splits text into lines; CR LF, LF and CR each end a line, and a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

std::u32string Utf8ToCodePoints(std::string_view utf8);
std::string CodePointsToUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf16LE(std::string_view utf8, bool byteOrderMark);

// Windows-1252, the 8-bit code page of the sffmaker list. Returns nothing when a character of the
// text has no place in the code page.
std::optional<std::string> EncodeWindows1252(std::string_view utf8);
// Reads Windows-1252 bytes into UTF-8; the five bytes the code page leaves undefined become U+FFFD.
std::string DecodeWindows1252(std::string_view bytes);
// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// The text without the blanks and tabs around it.
std::string_view TrimBlanksAndTabs(std::string_view text);

// Lower-cases A to Z only; every comparison partner goes through the same mapping.
std::string LowerCase(std::string_view text);

}  // namespace tev

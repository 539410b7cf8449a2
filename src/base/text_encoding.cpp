/*
 * Converts between the program's UTF-8 text and the UTF-16 and Windows-1252 bytes of files, and
 * splits, trims and lower-cases text. DecodeText picks the encoding from a byte-order mark or,
 * failing that, from where zero bytes fall. It then hands the bytes to DecodeUtf16 or to a round
 * trip through code points. Every path that writes UTF-8 goes through AppendUtf8, so malformed
 * input comes out as U+FFFD rather than being copied through.
 */
#include "base/text_encoding.h"

#include "base/utf8.h"

#include <array>

namespace tev {

namespace {

constexpr char32_t kReplacement = utf8::kReplacement;

}  // namespace

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // An odd trailing byte is left out of the units and becomes one U+FFFD after the loop.
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t k) -> char16_t {
        const auto lo = static_cast<unsigned char>(bytes[2 * k + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[2 * k + (bigEndian ? 0 : 1)]);
        return static_cast<char16_t>(lo | (hi << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unitAt(k);
        // A high surrogate joins the next unit only when that unit is a low surrogate: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and k skips the low unit. A high
        // surrogate in the last unit falls through to U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char16_t v = unitAt(k + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
                ++k;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
    return out;
}

namespace {

// Only little-endian UTF-16 is guessed without a mark. Big-endian ASCII such as 00 41 counts zero
// low bytes instead, so it is refused here and read as UTF-8.
bool IsPlausibleUtf16LE(std::string_view bytes) {
    if (bytes.empty() || bytes.size() % 2 != 0) return false;
    // ASCII-heavy UTF-16 has zero high bytes; UTF-8 text never holds a zero byte.
    std::size_t zeroHigh = 0;
    std::size_t zeroLow = 0;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        if (bytes[k + 1] == 0) ++zeroHigh;
        if (bytes[k] == 0) ++zeroLow;
    }
    // A tie still goes to UTF-16, as long as at least one high byte is zero.
    if (zeroHigh > 0 && zeroHigh >= zeroLow) return true;
    // Text without any ASCII (all CJK, say) has no zero bytes; take it as UTF-16 when it is not
    // valid UTF-8.
    return zeroHigh == 0 && zeroLow == 0 && !IsValidUtf8(bytes);
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    bool valid = true;
    std::size_t i = 0;
    while (i < bytes.size() && valid) utf8::NextCodePoint(bytes, i, valid);
    return valid;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Values past U+10FFFF and surrogates cannot be encoded, so they are written as U+FFFD. Every
    // other value takes one to four bytes; U+00E9, for example, becomes C3 A9.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

DecodedText DecodeText(std::string_view bytes) {
    DecodedText result;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        result.encoding = TextEncoding::Utf16LE;
        result.byteOrderMark = true;
        result.text = DecodeUtf16(bytes.substr(2), false);
    } else if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
        result.encoding = TextEncoding::Utf16BE;
        result.byteOrderMark = true;
        result.text = DecodeUtf16(bytes.substr(2), true);
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        result.byteOrderMark = true;
        result.text = CodePointsToUtf8(Utf8ToCodePoints(bytes.substr(3)));
    } else if (IsPlausibleUtf16LE(bytes)) {
        result.encoding = TextEncoding::Utf16LE;
        result.text = DecodeUtf16(bytes, false);
    } else {
        result.text = CodePointsToUtf8(Utf8ToCodePoints(bytes));
    }
    return result;
}

// A CR directly followed by LF counts as one line end. "a\r\nb\n" gives {"a", "b"}, "\n\n" gives
// two empty lines, and empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::u32string Utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // Malformed sequences are kept as U+FFFD, so the valid flag is never consulted.
    bool valid = true;
    while (i < text.size()) out.push_back(utf8::NextCodePoint(text, i, valid));
    return out;
}

std::string CodePointsToUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

std::string EncodeUtf16LE(std::string_view utf8, bool byteOrderMark) {
    std::string out;
    if (byteOrderMark) out = "\xFF\xFE";
    const auto put = [&](char32_t unit) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (char32_t cp : Utf8ToCodePoints(utf8)) {
        // Code points above U+FFFF become a surrogate pair. U+1F600 minus 0x10000 is 0xF600, which
        // gives D83D then DE00, each written low byte first. Surrogate values cannot arrive here,
        // since Utf8ToCodePoints gives U+FFFD for them.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// The code points of bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string DecodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Only bytes 0x80 to 0x9F go through the table; every other byte is its own code point.
        const char32_t high = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 && high == 0 ? kReplacement : high);
    }
    return out;
}

std::optional<std::string> EncodeWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t cp : Utf8ToCodePoints(utf8)) {
        // These code points share their value with their byte in the code page. Any other code
        // point must match a non-zero table slot and is written as 0x80 plus that slot's index;
        // with no match the whole result is empty.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kWindows1252High.size(); ++k) {
            if (kWindows1252High[k] != 0 && kWindows1252High[k] == cp) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    return out;
}

std::string_view TrimBlanksAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Text made only of blanks and tabs, or empty text, gives an empty view.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string LowerCase(std::string_view text) {
    // Bytes from 0x80 up are untouched, so UTF-8 sequences pass through intact.
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace tev

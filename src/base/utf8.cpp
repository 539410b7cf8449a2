/*
 * Decodes and walks UTF-8 byte by byte. NextCodePoint checks the lead byte, the continuation bytes
 * and the decoded range. The character walkers and the counter look only at whether a byte is a
 * continuation byte.
 */
#include "base/utf8.h"

namespace tev::utf8 {

char32_t NextCodePoint(std::string_view text, std::size_t& i, bool& valid) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Every failure advances i by a single byte, so the byte after it is examined afresh as a
    // possible lead.
    const auto invalid = [&] {
        ++i;
        valid = false;
        return kReplacement;
    };
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return invalid();
    }
    if (length > text.size() - i) return invalid();
    for (std::size_t k = 1; k < length; ++k) {
        if (!IsContinuationByte(text[i + k])) return invalid();
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // C0 80 decodes to 0, which is below the two-byte minimum of 0x80, so it is refused as
    // overlong. ED A0 80 is refused as the surrogate D800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid();
    i += length;
    return cp;
}

char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    bool valid = true;
    return NextCodePoint(text, i, valid);
}

std::size_t NextCharacter(std::string_view text, std::size_t i) {
    if (i >= text.size()) return text.size();
    ++i;
    while (i < text.size() && IsContinuationByte(text[i])) ++i;
    return i;
}

std::size_t PreviousCharacter(std::string_view text, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && IsContinuationByte(text[i])) --i;
    return i;
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        if (!IsContinuationByte(c)) ++n;
    }
    return n;
}

}  // namespace tev::utf8

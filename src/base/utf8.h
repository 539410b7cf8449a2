#pragma once

#include <cstddef>
#include <string_view>

namespace tev::utf8 {

// Walking UTF-8 text. Two views of the same bytes:
// - characters, for caret movement, masking and counting: a character is a byte that is not a
//   continuation byte (10xxxxxx) together with the continuation bytes that follow it;
// - code points, for glyphs and conversions: a well-formed sequence gives its code point, and
//   anything else (a stray or missing continuation byte, an overlong form, a surrogate, a value
//   above U+10FFFF) gives U+FFFD for its first byte alone.
// On well-formed text the two agree.

inline constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point that starts at byte i; advances i past it. `valid` is cleared for a malformed
// sequence and otherwise left as it was. i must lie before the end of the text.
char32_t NextCodePoint(std::string_view text, std::size_t& i, bool& valid);
char32_t NextCodePoint(std::string_view text, std::size_t& i);

// The byte offset of the character after the one at i (the text's size at or past the end), and of
// the character before i (0 at the start).
std::size_t NextCharacter(std::string_view text, std::size_t i);
std::size_t PreviousCharacter(std::string_view text, std::size_t i);

// The number of characters in the text.
std::size_t CountCharacters(std::string_view text);

}  // namespace tev::utf8

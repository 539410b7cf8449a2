/*
 * Checks the UTF-8 walkers: NextCodePoint decodes one code point and moves the index past it,
 * NextCharacter and PreviousCharacter step between character starts, and CountCharacters counts
 * those starts.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev::utf8 {
namespace {

// The loop ends only because NextCodePoint advances i by at least one byte, one byte for each
// malformed byte.
std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
    return out;
}

std::vector<std::size_t> Starts(std::string_view text) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < text.size(); i = NextCharacter(text, i)) out.push_back(i);
    return out;
}

TEST(Utf8, WalksCodePointsAndCharacters) {
    struct Case {
        std::string text;
        std::u32string codePoints;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {"", U"", {}},
        {"a\xC3\xA9z", U"a\u00E9z", {0, 1, 3}},
        {"\xE6\xAD\xA9\xF0\x9F\x98\x80", U"\u6B69\U0001F600", {0, 3}},
        // Malformed sequences give U+FFFD per byte; the characters keep a lead with its tail.
        {"\xFF\xFE", U"\uFFFD\uFFFD", {0, 1}},
        {"\xC0\xAF", U"\uFFFD\uFFFD", {0}},              // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", {0}},    // a surrogate
        {"\xE3\x81x", U"\uFFFD\uFFFDx", {0, 2}},         // cut short
        {"a\xE3\x81", U"a\uFFFD\uFFFD", {0, 1}},         // cut by the end
    };
    // A malformed lead stays one character together with the continuation bytes after it, so
    // "\xE3\x81x" gives two U+FFFD but starts only at 0 and 2.
    for (const Case& c : cases) {
        EXPECT_EQ(CodePoints(c.text), c.codePoints) << c.text;
        EXPECT_EQ(Starts(c.text), c.starts) << c.text;
        EXPECT_EQ(CountCharacters(c.text), c.starts.size()) << c.text;
    }
}

TEST(Utf8, StepsBackOverWholeCharacters) {
    const std::string text = "a\xC3\xA9\xE6\xAD\xA9";
    EXPECT_EQ(PreviousCharacter(text, text.size()), 3u);
    EXPECT_EQ(PreviousCharacter(text, 3), 1u);
    EXPECT_EQ(PreviousCharacter(text, 1), 0u);
    // At either end the index stays where it is instead of moving past it.
    EXPECT_EQ(PreviousCharacter(text, 0), 0u);
    EXPECT_EQ(NextCharacter(text, text.size()), text.size());
}

}  // namespace
}  // namespace tev::utf8

/*
 * Checks DecodeText, which finds the encoding from a byte order mark or, without one, from the
 * bytes themselves. It returns UTF-8 text together with the encoding and whether a mark was seen.
 * SplitLines then breaks that text into lines. EncodeWindows1252 gives no value for text it cannot
 * hold, and EncodeUtf16LE builds test input.
 */
#include "base/text_encoding.h"

#include <gtest/gtest.h>

namespace tev {
namespace {

using Lines = std::vector<std::string>;

std::string Utf16LE(const std::string& ascii, bool bom) { return EncodeUtf16LE(ascii, bom); }

TEST(TextDecoding, ReadsUtf16LittleEndianWithAndWithoutMark) {
    EXPECT_EQ(DecodeText(Utf16LE("a=1\r\nb", true)).text, "a=1\r\nb");
    const auto noMark = DecodeText(Utf16LE("tev v1.00\r\n", false));
    EXPECT_EQ(noMark.encoding, TextEncoding::Utf16LE);
    EXPECT_FALSE(noMark.byteOrderMark);
    EXPECT_EQ(noMark.text, "tev v1.00\r\n");
}

TEST(TextDecoding, ReadsUtf16BigEndianWithMark) {
    const std::string bytes("\xFE\xFF\x00h\x00i\x30\x42", 8);
    const auto decoded = DecodeText(bytes);
    EXPECT_EQ(decoded.encoding, TextEncoding::Utf16BE);
    EXPECT_EQ(decoded.text, "hi\xE3\x81\x82");
}

TEST(TextDecoding, ReadsUtf8WithAndWithoutMark) {
    EXPECT_EQ(DecodeText("\xEF\xBB\xBFkey=\xE9\xA0\xAD").text, "key=\xE9\xA0\xAD");
    const auto plain = DecodeText("key=value");
    EXPECT_EQ(plain.encoding, TextEncoding::Utf8);
    EXPECT_EQ(plain.text, "key=value");
}

TEST(TextDecoding, Utf16WithoutAsciiAndWithoutMarkIsRecognised) {
    // Two kanji: no zero bytes, and not valid UTF-8.
    const std::string bytes("\x2D\x98\x54\x98", 4);
    EXPECT_EQ(DecodeText(bytes).text, "\xE9\xA0\xAD\xE9\xA1\x94");
}

TEST(TextDecoding, InvalidSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(DecodeText("a\xFF" "b").text, "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(DecodeText("a\xC0\xAF").text, "a\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong "/"
    // A lone surrogate and an odd trailing byte in UTF-16.
    const std::string bytes("\xFF\xFE\x00\xD8" "a\x00" "z", 7);
    EXPECT_EQ(DecodeText(bytes).text, "\xEF\xBF\xBD" "a\xEF\xBF\xBD");
}

TEST(LineSplitting, AcceptsEveryLineEnd) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    // A line end at the very end adds no empty line. CR LF is one end while CR CR is two, and
    // empty text has no lines at all.
    EXPECT_EQ(SplitLines("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(SplitLines("\r\r"), (Lines{"", ""}));
    EXPECT_EQ(SplitLines(""), Lines{});
}

TEST(LineSplitting, AFileOfOnlyAByteOrderMarkHasNoLines) {
    // A mark alone decodes to empty text, so no empty line is reported.
    EXPECT_TRUE(SplitLines(DecodeText("\xFF\xFE").text).empty());
    EXPECT_TRUE(SplitLines(DecodeText("\xEF\xBB\xBF").text).empty());
}

TEST(CodePage1252, EncodesLatinTextAndRefusesTheRest) {
    EXPECT_EQ(EncodeWindows1252("abc"), "abc");
    EXPECT_EQ(EncodeWindows1252("caf\xC3\xA9"), "caf\xE9");
    EXPECT_EQ(EncodeWindows1252("\xE2\x82\xAC"), "\x80");  // euro sign
    EXPECT_FALSE(EncodeWindows1252("\xE9\xA0\xAD").has_value());
}

// The text includes a character beyond the basic plane, so the round trip also covers surrogate
// pairs.
TEST(Utf16Encoding, RoundTripsThroughTheDecoder) {
    const std::string text = "chr[0]=\xE3\x83\xA1\xF0\x9F\x98\x80";
    EXPECT_EQ(DecodeText(EncodeUtf16LE(text, true)).text, text);
}

}  // namespace
}  // namespace tev

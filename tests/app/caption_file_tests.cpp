#include "app/caption_file.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"

#include "malformed_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace tev::app {
namespace {

TEST(CaptionFile, ReadsKeysWithoutRegardToCaseOrBlanks) {
    const auto t = ReadCaptionLines({"  CHR [3] = Load ; and a comment", "chr[7]=Screen", "\tchr\t[8]\t=\tRotate"},
                                    "Window Font");
    EXPECT_EQ(t.UiText[3], "Load");
    EXPECT_EQ(t.UiText[7], "Screen");
    EXPECT_EQ(t.UiText[8], "Rotate");
    EXPECT_EQ(t.UiFontName, "Window Font");
}

TEST(CaptionFile, OddIndicesAndValues) {
    const auto t = ReadCaptionLines(
        {"chr[-1]=neg", "chr[abc]=Face", "chr[5]", "chr[2]=first", "chr[2]=second", "chr[31]=beyond",
         "chr[1e300]=huge", "; chr[4]=comment", "other[4]=x", "chr[1]=128"},
        "Window Font");
    EXPECT_EQ(t.UiText[0], "Face");
    EXPECT_EQ(t.UiFontName, "Face");
    EXPECT_EQ(t.UiText[5], "0");
    EXPECT_EQ(t.UiText[2], "second");
    EXPECT_EQ(t.UiText[4], "");
    EXPECT_EQ(t.UiCharset, 128);
    for (const auto& text : t.UiText) EXPECT_NE(text, "neg");
}

TEST(CaptionFile, AMissingFileNamesThePath) {
    try {
        ReadCaptionFile("/nonexistent-tev-folder", "x");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrFileNotFound);
        EXPECT_NE(e.description().find("tev.ini"), std::string::npos);
    }
}

TEST(CaptionFile, TheShippedFileHasEveryCaption) {
    const auto t = ReadCaptionFile(std::filesystem::path(TEV_SOURCE_DIR) / "data", "x");
    EXPECT_FALSE(t.UiText[0].empty());
    EXPECT_EQ(t.UiText[4], "20.ini");
    EXPECT_EQ(t.UiText[27], "MUGEN SFF bat output...");
    for (int i = 2; i <= 23; ++i) EXPECT_FALSE(t.UiText[i].empty()) << i;
}

// Broken caption files kept in tests/data/malformed/caption: each is read without an error, with the
// entry given here holding the text given here and no character set. Every file there is listed.
TEST(CaptionFile, MalformedFilesAreRead) {
    const std::map<std::string, std::pair<int, std::string>> expected = {
        {"carriage_returns_only.ini", {3, "Load"}},
        {"charset_overflow.ini", {2, "Data"}},
        {"index_in_hex_and_bad_octal.ini", {3, "Load"}},  // &o38 reads as 3: the 8 ends the number
        {"index_rounds_to_even.ini", {4, "Load"}},        // 3.5 rounds to 4, 2.5 to 2
        {"lone_surrogate.ini", {2, "A\xEF\xBF\xBD"}},  // an unpaired half reads as U+FFFD
        {"nul_bytes.ini", {3, ""}},
        {"unclosed_index.ini", {2, "Data"}},
        {"utf16_odd_length.ini", {3, "Load\xEF\xBF\xBD"}},  // and so does a dangling last byte
    };
    tev::ForEachMalformedFile<std::pair<int, std::string>>(
        "caption", expected, [](const std::string&, const std::string& bytes, const std::pair<int, std::string>& entry) {
            const auto t = ReadCaptionLines(SplitLines(DecodeText(bytes).text), "Window Font");
            EXPECT_EQ(t.UiText[static_cast<std::size_t>(entry.first)], entry.second);
            EXPECT_EQ(t.UiCharset, 0);
        });
}

}  // namespace
}  // namespace tev::app

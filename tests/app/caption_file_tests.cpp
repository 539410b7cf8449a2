#include "app/caption_file.h"
#include "base/error.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tev::app

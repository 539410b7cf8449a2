#include "platform/sdl/freetype_font.h"

#include "render/raster.h"

#include <gtest/gtest.h>

namespace tev::platform {
namespace {

// These run against the fonts the project installs (a sans-serif and a Japanese gothic face).
TEST(FreeTypeFont, FamiliesResolveToInstalledFacesAt96Dpi) {
    auto library = FontLibrary::Create();
    auto small = library->Open("meiryo", 9, 128);
    auto large = library->Open("meiryo", 18, 128);
    const auto a = small->Measure("A");
    ASSERT_GT(a.height, 0) << "no font face is installed";
    // 9 points at 96 dots per inch are 12 pixels; the line is a little taller than that.
    EXPECT_GE(a.height, 12);
    EXPECT_LE(a.height, 24);
    EXPECT_GT(large->Measure("A").height, a.height);
    EXPECT_EQ(small->Measure("AA").width, 2 * a.width);
    EXPECT_EQ(small->Measure("").width, 0);
    EXPECT_EQ(library->Open("meiryo", 9, 128), small);  // opened once
}

TEST(FreeTypeFont, DrawsAntiAliasedInTheColourOverTheBackground) {
    auto font = FontLibrary::Create()->Open("MS UI Gothic", 24, 1);
    render::Picture p(90, 50, 0xFFFFFFu);
    font->DrawText(p, 2, 2, "Wj", 0x0000FFu);
    int ink = 0;
    int partial = 0;
    for (auto c : p.pixels()) {
        if (c == 0x0000FFu) ++ink;
        else if (c != 0xFFFFFFu) ++partial;
    }
    EXPECT_GT(ink, 0);
    EXPECT_GT(partial, 0);  // edge pixels blend the two colours
    for (int x = 0; x < 90; ++x) EXPECT_EQ(render::GetPixel(p, x, 0), 0xFFFFFFu);
}

TEST(FreeTypeFont, JapaneseTextIsDrawnEvenWithALatinFamily) {
    auto font = FontLibrary::Create()->Open("DejaVu Sans", 9, 0);
    render::Picture p(60, 30, 0xFFFFFFu);
    font->DrawText(p, 0, 0, "日本", 0u);
    int ink = 0;
    for (auto c : p.pixels())
        if (c != 0xFFFFFFu) ++ink;
    EXPECT_GT(ink, 20);
    EXPECT_GT(font->Measure("日本").width, 12);
}

TEST(FreeTypeFont, ClipsAtThePictureEdges) {
    auto font = FontLibrary::Create()->Open("sans-serif", 30, 0);
    render::Picture p(5, 5, 0xFFFFFFu);
    font->DrawText(p, -10, -10, "WWW", 0u);
    font->DrawText(p, 3, 3, "\xff\xfe broken UTF-8", 0u);
    SUCCEED();
}

}  // namespace
}  // namespace tev::platform

#include "platform/sdl/freetype_font.h"

#include "render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>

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

// White on black gives each pixel's coverage; every other pair of colours must mix by it, channel
// by channel, as (ink x a + old x (255 - a)) / 255 rounded to nearest.
TEST(FreeTypeFont, CoverageMixesTheColoursRoundedToNearest) {
    auto font = FontLibrary::Create()->Open("MS UI Gothic", 24, 1);
    render::Picture coverage(90, 50, 0u);
    font->DrawText(coverage, 2, 2, "Wj&g", 0xFFFFFFu);
    const std::pair<render::Color, render::Color> pairs[] = {
        {0x0000FFu, 0xFFFFFFu}, {0x123456u, 0xFEDCBAu}, {0xFFFFFFu, 0x010203u}, {0x808080u, 0x7F7F7Fu}};
    for (const auto& [ink, background] : pairs) {
        render::Picture p(90, 50, background);
        font->DrawText(p, 2, 2, "Wj&g", ink);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 90; ++x) {
                const std::uint32_t a = render::GetPixel(coverage, x, y) & 0xFFu;
                render::Color want = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const std::uint32_t sum = ((ink >> shift) & 0xFFu) * a + ((background >> shift) & 0xFFu) * (255u - a);
                    want |= ((sum + 127u) / 255u) << shift;
                }
                ASSERT_EQ(render::GetPixel(p, x, y), want) << x << "," << y << " ink " << std::hex << ink;
            }
        }
    }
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

// Text that overhangs a picture draws only the part inside it, pixel for pixel as the same text drawn
// whole into a larger picture shows there: over the left and top edges, and over the right and
// bottom ones. Broken UTF-8 draws the same way.
TEST(FreeTypeFont, ClipsAtThePictureEdges) {
    auto font = FontLibrary::Create()->Open("sans-serif", 30, 0);
    constexpr render::Color kWhite = 0xFFFFFFu;
    for (const std::string_view text : {std::string_view("WWW"), std::string_view("\xff\xfe broken UTF-8")}) {
        SCOPED_TRACE(text);
        render::Picture whole(400, 80, kWhite);
        font->DrawText(whole, 0, 0, text, 0u);
        int inkX = -1;
        int inkY = -1;
        for (int y = 0; y < whole.height() && inkX < 0; ++y) {
            for (int x = 0; x < whole.width() && inkX < 0; ++x) {
                if (render::GetPixel(whole, x, y) != kWhite) {
                    inkX = x;
                    inkY = y;
                }
            }
        }
        ASSERT_GE(inkX, 0) << "nothing drawn";
        // Picture origins in the whole text's coordinates: one whose window starts just before the
        // first inked pixel (the text overhangs left and top), one that shows the text's top-left
        // corner at (3, 3) (it overhangs right and bottom).
        const int left = std::max(0, inkX - 2);
        const int top = std::max(0, inkY - 2);
        for (const auto& [originX, originY] : {std::pair{left, top}, std::pair{-3, -3}}) {
            render::Picture part(5, 5, kWhite);
            font->DrawText(part, -originX, -originY, text, 0u);
            int ink = 0;
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const int wx = originX + x;
                    const int wy = originY + y;
                    const render::Color expected = wx < 0 || wy < 0 ? kWhite : render::GetPixel(whole, wx, wy);
                    EXPECT_EQ(render::GetPixel(part, x, y), expected) << x << "," << y;
                    if (render::GetPixel(part, x, y) != kWhite) ++ink;
                }
            }
            if (originX == left) {
                EXPECT_GT(ink, 0) << "the window shows none of the text";
            }
        }
    }
}

// A text drawn again over blank pixels is copied in as first drawn; over pixels drawn on, or another
// blank colour, or in another colour, it is blended anew. Each drawing must match the text blended
// into a picture that does not know where it was drawn.
TEST(FreeTypeFont, TextDrawnAgainLooksAsTextDrawnOnce) {
    auto font = FontLibrary::Create()->Open("sans-serif", 12, 0);
    struct Case {
        render::Color fill;
        bool boxUnder;
        int x;
        render::Color ink;
    };
    const auto draw = [&font](const Case& c, bool forget) {
        render::Picture p(200, 40, c.fill);
        if (forget) p.pixels();  // writing access makes the picture forget
        if (c.boxUnder) render::FillBox(p, c.x + 4, 0, c.x + 9, 40, 0x0000FFu);
        font->DrawText(p, c.x, 10, "[123] fj X=4 Wj", c.ink);
        return std::as_const(p).pixels();
    };
    for (const Case& c : {Case{0xFFFFFFu, false, 3, 0u}, Case{0xFFFFFFu, false, 30, 0u}, Case{0xFFFFFFu, true, 30, 0u},
                          Case{0xB4B4B4u, false, 30, 0u}, Case{0xFFFFFFu, false, 30, 0x00FF00u},
                          Case{0xFFFFFFu, false, 3, 0u}}) {
        EXPECT_EQ(draw(c, false), draw(c, true)) << c.x << (c.boxUnder ? " over a box" : "") << std::hex << " on "
                                                   << c.fill << " in " << c.ink;
    }
}

// The ink box holds every pixel the text changes, for glyphs that reach left of the pen or below the
// line, accents above it, and Japanese text from the fallback face. A picture cleared through its
// record of what was drawn relies on it.
TEST(FreeTypeFont, TheInkBoxHoldsEveryPixelDrawn) {
    auto font = FontLibrary::Create()->Open("MS UI Gothic", 9.75, 128);
    constexpr render::Color kWhite = 0xFFFFFFu;
    for (const std::string_view text : {std::string_view("jWgy_"), std::string_view("\xc3\x85\xc3\xa9|"),
                                        std::string_view("scan... (3/12) \xe6\x97\xa5\xe6\x9c\xac"),
                                        std::string_view("\xff\xfe")}) {
        SCOPED_TRACE(text);
        const auto box = font->InkBox(text);
        ASSERT_TRUE(box.has_value());
        render::Picture p(300, 80, kWhite);
        constexpr int kX = 40;
        constexpr int kY = 30;
        font->DrawText(p, kX, kY, text, 0u);
        int ink = 0;
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x) {
                if (render::GetPixel(p, x, y) == kWhite) continue;
                ++ink;
                EXPECT_TRUE(x >= kX + box->left && x < kX + box->right && y >= kY + box->top && y < kY + box->bottom)
                    << x << "," << y;
            }
        }
        EXPECT_GT(ink, 0);
    }
}

}  // namespace
}  // namespace tev::platform

/*
 * Tests the free drawing helpers of the widgets layer on plain pictures: colour channels,
 * system-colour lookup and blending, then rectangles, lines, glyphs, panels, text, translucency,
 * shadows, blur, icon masks and a row model's scroll bar. Each test makes a small render::Picture,
 * draws into it and reads pixels back. Pixels are read one at a time or through Grid, which turns
 * a picture into rows of characters so shapes compare as text. The text tests share a fixture
 * whose picture carries a fixed-size font, so a character's column and line map to x and y by
 * simple products.
 */
#include "widgets/drawing.h"

#include "base/error.h"
#include "platform/none/headless_platform.h"
#include "platform/system_colors.h"
#include "widgets/row_scroll_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tev::widgets {
namespace {

// Matches the fill of a new Picture, which Grid treats as background unless told otherwise.
constexpr render::Color kBlack = 0x000000u;
constexpr render::Color kInk = 0x0000FFu;  // red

// The picture as rows of characters: '.' for the background, '#' for `ink`, '?' for anything else.
std::vector<std::string> Grid(const render::Picture& p, render::Color ink, render::Color background = kBlack) {
    std::vector<std::string> rows;
    for (int y = 0; y < p.height(); ++y) {
        std::string row;
        for (int x = 0; x < p.width(); ++x) {
            const render::Color c = render::GetPixel(p, x, y);
            // A colour that is neither background nor ink shows as '?', so a stray pixel of a
            // third colour fails the comparison instead of passing as either.
            row += c == background ? '.' : c == ink ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ColorChannels, ClampAndIgnoreUntranslatedValues) {
    EXPECT_EQ(ColorRed(RgbValue(12, 34, 56)), 12);
    EXPECT_EQ(ColorGreen(RgbValue(12, 34, 56)), 34);
    EXPECT_EQ(ColorBlue(RgbValue(12, 34, 56)), 56);
    // System colour references carry no channels of their own, so each channel reads 0 until
    // TranslateColor resolves them.
    EXPECT_EQ(ColorBlue(SysColor(5)), 0);
    EXPECT_EQ(ColorGreen(SysColor(5)), 0);
    // A negative value gives 0 and values above 0xFFFFFF give 255 in every channel, so channel
    // reads stay within 0 to 255.
    EXPECT_EQ(ColorRed(-1), 0);
    EXPECT_EQ(ColorBlue(0x01000000), 255);
    EXPECT_EQ(ColorGreen(0x01000000), 255);
    EXPECT_EQ(ColorRed(0x01000000), 255);
}

TEST(TranslateColor, SystemColoursComeFromTheTable) {
    EXPECT_EQ(TranslateColor(SysColor(platform::syscolor::kWindow)),
              static_cast<ColorValue>(*platform::SystemColor(platform::syscolor::kWindow)));
    EXPECT_EQ(TranslateColor(RgbValue(1, 2, 3)), RgbValue(1, 2, 3));
    // An unknown system index and a negative value both translate to 0 instead of failing.
    EXPECT_EQ(TranslateColor(SysColor(999)), 0);
    EXPECT_EQ(TranslateColor(-1), 0);
}

TEST(BlendColor, PercentIsTheShareOfTheFirstColour) {
    const ColorValue red = RgbValue(255, 0, 0);
    const ColorValue blue = RgbValue(0, 0, 255);
    EXPECT_EQ(BlendColor(red, blue, 100), red);
    EXPECT_EQ(BlendColor(red, blue, 0), blue);
    // Each channel is the first colour's share plus the second's, each truncated: red gets 255 *
    // 50 / 100 = 127, and blue gets the same.
    EXPECT_EQ(BlendColor(red, blue, 50), RgbValue(127, 0, 127));
    // A percent above 100 or below 0 is treated as 50, giving the same result as the line above.
    EXPECT_EQ(BlendColor(red, blue, 150), RgbValue(127, 0, 127));
    EXPECT_EQ(BlendColor(red, blue, -1), RgbValue(127, 0, 127));
    // At 25 percent red gets 255 * 25 / 100 = 63 and blue gets 255 * 75 / 100 = 191.
    EXPECT_EQ(BlendColor(red, blue, 25), RgbValue(63, 0, 191));
    // The two shares are truncated separately, so 1 and 1 at 50 % make 0.
    EXPECT_EQ(BlendColor(RgbValue(1, 1, 1), RgbValue(1, 1, 1), 50), RgbValue(0, 0, 0));
    // System colours are translated before blending; at 100 percent the result shows the window
    // colour is white on the headless platform.
    EXPECT_EQ(BlendColor(SysColor(platform::syscolor::kWindow), RgbValue(0, 0, 0), 100), RgbValue(255, 255, 255));
}

TEST(FillRect, LeavesOutRightAndBottomEdgesAndEmptySizes) {
    render::Picture p(5, 4);
    // (1, 1, 3, 2) fills columns 1 to 3 and rows 1 to 2, as the grid below shows; the zero and
    // negative sizes that follow draw nothing.
    FillRect(p, 1, 1, 3, 2, static_cast<ColorValue>(kInk));
    FillRect(p, 0, 0, 0, 4, static_cast<ColorValue>(kInk));
    FillRect(p, 0, 0, -2, 4, static_cast<ColorValue>(kInk));
    EXPECT_EQ(Grid(p, kInk), (std::vector<std::string>{".....", ".###.", ".###.", "....."}));
    // A left edge of INT32_MAX with a width of 1 reaches past the int range, and FillRect throws
    // Error.
    EXPECT_THROW(FillRect(p, INT32_MAX, 0, 1, 1, 0), Error);
}

TEST(InvertBox, InvertsEveryPixelAndClips) {
    render::Picture p(3, 2, 0x102030u);
    // The box from column 1, row -1, 5 wide and 2 high is clipped to the 3 x 2 picture, leaving
    // only (1, 0) and (2, 0). Each channel becomes 255 minus itself, so 0x102030 turns into
    // 0xEFDFCF.
    InvertBox(p, 1, -1, 5, 2);
    EXPECT_EQ(render::GetPixel(p, 0, 0), 0x102030u);
    EXPECT_EQ(render::GetPixel(p, 1, 0), 0xEFDFCFu);
    EXPECT_EQ(render::GetPixel(p, 2, 0), 0xEFDFCFu);
    EXPECT_EQ(render::GetPixel(p, 2, 1), 0x102030u);
}

TEST(DrawFadeLine, FourEverShorterPassesBlendTowardTheMiddle) {
    render::Picture p(18, 1);
    const ColorValue c1 = RgbValue(200, 0, 0);
    const ColorValue c2 = RgbValue(0, 0, 200);
    // From x 0 to 18 at 16 percent, the passes cover 2 to 15, 4 to 13, 6 to 11 and 8 to 9, drawn
    // at 16, 32, 48 and 64 percent. A pixel keeps the blend of the last pass that reached it, not
    // a sum.
    DrawFadeLine(p, 0, 0, 18, 0, c1, c2, 16);
    const auto at = [&](int x) { return static_cast<ColorValue>(render::GetPixel(p, x, 0)); };
    // The two outermost columns at each end get no pass and stay black.
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(1), 0);
    EXPECT_EQ(at(2), BlendColor(c1, c2, 16));
    EXPECT_EQ(at(4), BlendColor(c1, c2, 32));
    EXPECT_EQ(at(6), BlendColor(c1, c2, 48));
    EXPECT_EQ(at(8), BlendColor(c1, c2, 64));
    EXPECT_EQ(at(9), BlendColor(c1, c2, 64));
    EXPECT_EQ(at(10), BlendColor(c1, c2, 48));
    EXPECT_EQ(at(15), BlendColor(c1, c2, 16));
    EXPECT_EQ(at(16), 0);

    render::Picture shortLine(10, 10);
    // A diagonal from (0, 0) to (8, 8) draws no pixel at all, so the whole grid stays background.
    DrawFadeLine(shortLine, 0, 0, 8, 8, c1, c2, 16);
    EXPECT_EQ(Grid(shortLine, kInk), std::vector<std::string>(10, ".........."));
}

TEST(DrawGlyph, ArrowsAndGripHaveTheirShapes) {
    const auto glyph = [](int kind) {
        render::Picture p(11, 11);
        // Each glyph fills a 10 x 10 box inside an 11 x 11 picture, so the grids also show how
        // much of the box each shape leaves empty.
        DrawGlyph(p, kind, 0, 0, 10, 10, static_cast<ColorValue>(kInk));
        return Grid(p, kInk);
    };
    EXPECT_EQ(glyph(kGlyphArrowUp), (std::vector<std::string>{
                                        "...........", "...........", "...........", ".....#.....",
                                        "....###....", "...#####...", "..#######..", "...........",
                                        "...........", "...........", "..........."}));
    EXPECT_EQ(glyph(kGlyphArrowDown), (std::vector<std::string>{
                                          "...........", "...........", "...........", "..#######..",
                                          "...#####...", "....###....", ".....#.....", "...........",
                                          "...........", "...........", "..........."}));
    EXPECT_EQ(glyph(kGlyphArrowLeft), (std::vector<std::string>{
                                          "...........", "...........", ".....#.....", "....##.....",
                                          "...###.....", "..####.....", "...###.....", "....##.....",
                                          ".....#.....", "...........", "..........."}));
    EXPECT_EQ(glyph(kGlyphArrowRight), (std::vector<std::string>{
                                           "...........", "...........", ".....#.....", ".....##....",
                                           ".....###...", ".....####..", ".....###...", ".....##....",
                                           ".....#.....", "...........", "..........."}));
    EXPECT_EQ(glyph(kGlyphGrip), (std::vector<std::string>{
                                     "...........", "...........", "..######...", "...........",
                                     "...........", "..######...", "...........", "...........",
                                     "..######...", "...........", "..........."}));
    // An unknown glyph kind draws nothing.
    EXPECT_EQ(glyph(7), std::vector<std::string>(11, "..........."));
}

TEST(DrawPanel, BorderRunsThroughBothCornersAndStyleFiveHasNoBottom) {
    const auto panel = [](int style) {
        render::Picture p(8, 7);
        // From (1, 1) with sizes 5 and 4, the border lies on columns 1 and 6 and rows 1 and 5, so
        // the far column and the far row are both drawn.
        DrawPanel(p, 1, 1, 5, 4, static_cast<ColorValue>(kInk), RgbValue(0, 255, 0), RgbValue(0, 0, 255), style);
        return p;
    };
    EXPECT_EQ(Grid(panel(0), kInk), (std::vector<std::string>{"........", ".######.", ".#....#.", ".#....#.",
                                                               ".#....#.", ".######.", "........"}));
    // A negative style draws like style 0.
    EXPECT_EQ(Grid(panel(-1), kInk), Grid(panel(0), kInk));
    // Above 5 there is no fill and, as for 5, no bottom edge.
    EXPECT_EQ(Grid(panel(9), kInk)[5], ".#....#.");
    const auto five = Grid(panel(5), kInk);
    EXPECT_EQ(five[1], ".######.");
    EXPECT_EQ(five[5].front(), '.');
    EXPECT_EQ(five[5][1], '#');
    EXPECT_EQ(five[5][6], '#');
    EXPECT_EQ(five[5][3], '?');  // the fill shows where the bottom edge would be
    // Style 4 still draws the bottom edge.
    EXPECT_EQ(Grid(panel(4), kInk)[5], ".######.");
}

TEST(DrawPanel, StylesFillWithFaceAndShading) {
    const ColorValue a = RgbValue(0, 0, 0);
    const ColorValue b = RgbValue(200, 200, 200);
    const ColorValue c = RgbValue(0, 0, 255);
    render::Picture p(20, 12, 0x123456u);
    // Style 1 fills with the second colour and puts a 35 percent blend of the first two at (2, 4)
    // while (1, 4) stays face. Both corners, (0, 0) and (10, 6), take the first colour.
    DrawPanel(p, 0, 0, 10, 6, a, b, c, 1);
    const auto at = [&](int x, int y) { return static_cast<ColorValue>(render::GetPixel(p, x, y)); };
    EXPECT_EQ(at(1, 1), b);
    EXPECT_EQ(at(1, 4), b);
    EXPECT_EQ(at(2, 4), BlendColor(a, b, 35));
    EXPECT_EQ(at(0, 0), a);
    EXPECT_EQ(at(10, 6), a);

    render::Picture q(20, 12, 0x123456u);
    // Style 4 fills with the third colour instead and shades its two bottom rows.
    DrawPanel(q, 0, 0, 10, 6, a, b, c, 4);
    const auto atq = [&](int x, int y) { return static_cast<ColorValue>(render::GetPixel(q, x, y)); };
    EXPECT_EQ(atq(1, 1), c);
    EXPECT_EQ(atq(2, 4), BlendColor(a, b, 75));  // the two bottom rows of style 4
    EXPECT_EQ(atq(1, 5), BlendColor(a, b, 75));

    render::Picture t(30, 12, 0x123456u);
    // Style 3 on a 20-wide box starts with a half-and-half strip and reaches the plain second
    // colour by column 10.
    DrawPanel(t, 0, 0, 20, 6, a, b, c, 3);
    const auto att = [&](int x, int y) { return static_cast<ColorValue>(render::GetPixel(t, x, y)); };
    EXPECT_EQ(att(1, 1), BlendColor(a, b, 50));  // the 9-pixel strip
    EXPECT_EQ(att(2, 4), BlendColor(a, b, 80));
    EXPECT_EQ(att(10, 1), b);
}

TEST(BlendPixel, MixesWithTheOldPixel) {
    render::Picture p(2, 1, 0x0000C8u);
    // The old pixel holds red 200, in the low byte as kInk's comment implies, so half of it and
    // half of the new blue 200 give (100, 0, 100).
    BlendPixel(p, RgbValue(0, 0, 200), 0, 0, 50);
    EXPECT_EQ(render::GetPixel(p, 0, 0), static_cast<render::Color>(RgbValue(100, 0, 100)));
    BlendPixel(p, RgbValue(0, 0, 200), 5, 0, 50);  // outside: nothing happens
}

class TextDrawing : public ::testing::Test {
protected:
    TextDrawing() : picture(80, 60) { picture.font = std::make_shared<platform::FixedFont>(6, 13); }
    render::Picture picture;
};

TEST_F(TextDrawing, PrintWrappedBreaksAtTheLastSpace) {
    int height = -1;
    // With colour -1 and the last argument true, only the height is measured: three lines of 13
    // give 39, and row 1 stays black.
    PrintWrapped(picture, "aaaa bbbb cccc dddd", 0, 0, 60, height, -1, true);
    EXPECT_EQ(height, 3 * 13);
    for (int x = 0; x < picture.width(); ++x) ASSERT_EQ(render::GetPixel(picture, x, 1), kBlack);

    // The same text is drawn in ink this time, to check where each line breaks.
    PrintWrapped(picture, "aaaa bbbb cccc dddd", 0, 0, 60, height, static_cast<ColorValue>(kInk), false);
    // Line 0 "aaaa", line 1 "bbbb", line 2 "cccc dddd".
    EXPECT_EQ(render::GetPixel(picture, 18, 1), kInk);
    EXPECT_EQ(render::GetPixel(picture, 24, 1), kBlack);
    EXPECT_EQ(render::GetPixel(picture, 24, 14), kBlack);
    EXPECT_EQ(render::GetPixel(picture, 48, 27), kInk);
    EXPECT_EQ(render::GetPixel(picture, 24, 27), kBlack);  // the space between "cccc" and "dddd"
}

TEST_F(TextDrawing, PrintWrappedBreaksInsideAWordTooLong) {
    int height = 0;
    // Sixteen letters with no space have to be cut inside the word.
    PrintWrapped(picture, "abcdefghijklmnop", 0, 0, 60, height, static_cast<ColorValue>(kInk), false);
    EXPECT_EQ(render::GetPixel(picture, 48, 1), kInk);   // "i", the ninth character, ends line 0
    EXPECT_EQ(render::GetPixel(picture, 54, 1), kBlack);
    EXPECT_EQ(render::GetPixel(picture, 36, 14), kInk);  // "jklmnop" is seven characters
    EXPECT_EQ(render::GetPixel(picture, 42, 14), kBlack);
    PrintWrapped(picture, "abcdefghijklmnop", 0, 0, 60, height, -1, true);
    // Two lines of 13 give 26.
    EXPECT_EQ(height, 26);
}

TEST_F(TextDrawing, PrintWrappedDoesNothingWithoutWidthOrText) {
    int height = 7;
    // Empty text or zero width leaves height as it was; text that fits on one line then sets it to
    // 13.
    PrintWrapped(picture, "", 0, 0, 60, height, -1, true);
    PrintWrapped(picture, "abc", 0, 0, 0, height, -1, true);
    EXPECT_EQ(height, 7);
    PrintWrapped(picture, "short", 0, 0, 60, height, -1, true);
    EXPECT_EQ(height, 13);
}

TEST_F(TextDrawing, PrintTextKeepsTheColourForMinusOne) {
    PrintText(picture, "x", 0, 0, static_cast<ColorValue>(kInk));
    // Colour -1 draws with the colour of the previous call, here kInk, and currentX is left at the
    // x of the last call.
    PrintText(picture, "x", 10, 0, -1);
    EXPECT_EQ(render::GetPixel(picture, 10, 1), kInk);
    EXPECT_EQ(picture.currentX, 10);
    // Empty text draws nothing, even with a new colour.
    PrintText(picture, "", 20, 0, 0x00FF00);
    EXPECT_EQ(render::GetPixel(picture, 20, 1), kBlack);
}

TEST(TranslucentFill, StretchesOnePixelWithAlpha) {
    render::Picture p(6, 6);
    // White at alpha 128 over black gives 0x80 in each channel inside; column 0 comes out plain
    // white, while column 5 and row 5 stay untouched.
    TranslucentFill(p, 0, 0, 6, 6, RgbValue(255, 255, 255), 128);
    EXPECT_EQ(render::GetPixel(p, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(render::GetPixel(p, 1, 1), 0x808080u);
    EXPECT_EQ(render::GetPixel(p, 4, 4), 0x808080u);
    EXPECT_EQ(render::GetPixel(p, 5, 4), kBlack);
    EXPECT_EQ(render::GetPixel(p, 1, 5), kBlack);
}

TEST(DropShadow, DrawsOnlyForBoxesLargeEnough) {
    render::Picture p(20, 20, 0xFFFFFFu);
    // A box 5 pixels wide or 5 high casts no shadow; the 10 x 10 box darkens pixels below it and
    // to its right but not inside it.
    DropShadow(p, 0, 0, 5, 10, 0);
    DropShadow(p, 0, 0, 10, 5, 0);
    EXPECT_EQ(render::GetPixel(p, 0, 1), 0xFFFFFFu);
    DropShadow(p, 0, 0, 10, 10, 0);
    EXPECT_NE(render::GetPixel(p, 5, 10), 0xFFFFFFu);  // below the box
    EXPECT_NE(render::GetPixel(p, 10, 5), 0xFFFFFFu);  // right of it
    EXPECT_EQ(render::GetPixel(p, 5, 5), 0xFFFFFFu);   // inside it
}

TEST(BlurArea, SpreadsAPixelAndANestedBlurCopiesBack) {
    render::Picture p(9, 9);
    render::SetPixel(p, 4, 4, 0xFFFFFFu);
    std::int32_t depth = 0;
    // BlurArea reads depth and restores it; at 0 the single white pixel spreads to its neighbours
    // and loses some of its own brightness.
    BlurArea(p, 0, 0, 9, 9, 1, depth);
    EXPECT_EQ(depth, 0);
    EXPECT_NE(render::GetPixel(p, 5, 4), kBlack);
    EXPECT_NE(render::GetPixel(p, 4, 5), kBlack);
    EXPECT_NE(render::GetPixel(p, 4, 4), 0xFFFFFFu);

    render::Picture q(9, 9);
    render::SetPixel(q, 4, 4, 0xFFFFFFu);
    const render::Picture before = q;
    depth = 1;
    // Called with depth already 1, BlurArea leaves every pixel as it was and depth unchanged.
    BlurArea(q, 0, 0, 9, 9, 3, depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(q.pixels(), before.pixels());
}

TEST(PrepareIcon, SplitsIntoTextureAndMask) {
    render::Picture icon(3, 2, 0x0000FFu);
    render::SetPixel(icon, 0, 0, 0x00FF00u);
    render::SetPixel(icon, 2, 1, 0x00FF00u);
    render::SetPixel(icon, 1, 1, 0x01FF00u);  // nearly green is opaque
    // The icon grows to twice its height. The top half keeps the picture, with pure green turned
    // black. The bottom half is a mask, white where green was and black elsewhere, so nearly green
    // (1, 1) stays opaque.
    PrepareIcon(icon);
    ASSERT_EQ(icon.height(), 4);
    EXPECT_EQ(Grid(icon, 0xFFFFFFu), (std::vector<std::string>{".??", "??.", "#..", "..#"}));
    // Pixels that were not green keep their colour in the top half.
    EXPECT_EQ(render::GetPixel(icon, 1, 0), 0x0000FFu);

    render::Picture solid(2, 2, 0x808080u);
    PrepareIcon(solid);
    // With no green at all, every mask pixel is black.
    EXPECT_EQ(Grid(solid, 0xFFFFFFu)[2], "..");
    EXPECT_EQ(Grid(solid, 0xFFFFFFu)[3], "..");
}

TEST(DrawScrollBar, NothingWhenEveryRowFitsElseStoresTheThumbTop) {
    RowScrollModel m;
    m.width = 60;
    m.height = 200;
    m.rows = 10;
    m.count = 10;
    render::Picture p(60, 200, 0x123456u);
    // rows equals count, so no bar is drawn and every pixel keeps its fill.
    DrawScrollBar(p, m);
    for (auto c : p.pixels()) ASSERT_EQ(c, 0x123456u);

    m.rows = 4;
    m.top = 5;
    m.thumbLength = 40;
    m.barUsable = true;
    // With 4 of 10 rows shown the bar is drawn, and DrawScrollBar writes the thumb's top, 89, back
    // into the model.
    DrawScrollBar(p, m);
    EXPECT_EQ(m.thumbTop, 22 + 67);
    EXPECT_EQ(render::GetPixel(p, 10, 100), 0x123456u);  // left of the bar column
    bool changed = false;
    // The bar lies at the right: column 50 changes somewhere, while column 10 keeps its fill.
    for (int y = 0; y < 200; ++y)
        if (render::GetPixel(p, 50, y) != 0x123456u) changed = true;
    EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace tev::widgets

#include "render/raster.h"

#include "base/error.h"
#include "pixel_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace tev::render {
namespace {

using testing::FromGrid;
using testing::ToGrid;
using Grid = std::vector<std::string>;

TEST(PictureTest, SizesAreLimitedAndNegativeSizesAreEmpty) {
    EXPECT_TRUE(Picture(-3, 5).empty());
    EXPECT_EQ(Picture(kMaxPictureSide, 1).width(), kMaxPictureSide);
    EXPECT_THROW(Picture(kMaxPictureSide + 1, 1), Error);
    EXPECT_THROW(Picture(9000, 9000), Error);  // beyond 2^26 pixels
    Picture p(2, 2, 0x123456u);
    EXPECT_THROW(p.Reset(40000, 1), Error);
    EXPECT_EQ(p.width(), 2);  // a refused resize leaves the picture as it was
    EXPECT_EQ(p.Row(1)[1], 0x123456u);
}

TEST(RasterTest, FilledBoxesLeaveOutTheRightAndBottomEdges) {
    Picture p(5, 4);
    FillBox(p, 3, 3, 1, 1, 0xFFFFFFu);  // corners in either order
    EXPECT_EQ(ToGrid(p), (Grid{".....", ".WW..", ".WW..", "....."}));
    FillBox(p, -10, -10, 100, 1, 0x0000FFu);
    EXPECT_EQ(ToGrid(p)[0], "RRRRR");
    FillBox(p, 0, 0, 5, 4, 0);
    EXPECT_EQ(ToGrid(p), (Grid{".....", ".....", ".....", "....."}));
    // Boxes that miss the picture on any side draw nothing.
    FillBox(p, 7, 1, 9, 3, 0xFFFFFFu);
    FillBox(p, -9, 1, -7, 3, 0xFFFFFFu);
    FillBox(p, 1, 6, 3, 9, 0xFFFFFFu);
    DrawRectangle(p, 6, 1, 9, 2, 0xFFFFFFu);
    DrawRectangle(p, -9, -9, -6, -6, 0xFFFFFFu);
    EXPECT_EQ(ToGrid(p), (Grid{".....", ".....", ".....", "....."}));
}

TEST(RasterTest, LinesLeaveOutTheirEndPoint) {
    Picture p(6, 4);
    DrawLine(p, 0, 0, 4, 0, 0xFFFFFFu);
    DrawLine(p, 5, 3, 5, 0, 0x0000FFu);
    DrawLine(p, 0, 1, 4, 3, 0x00FF00u);
    EXPECT_EQ(ToGrid(p), (Grid{"WWWW..", "GG...R", "..GG.R", ".....R"}));
    Picture q(3, 3);
    DrawLine(q, 1, 1, 1, 1, 0xFFFFFFu);  // no length, no pixel
    EXPECT_EQ(ToGrid(q), (Grid{"...", "...", "..."}));
}

TEST(RasterTest, LongLinesFromFarOutsideAreClippedExactly) {
    // A line from far away crosses the picture on the same pixels as its visible piece would.
    Picture far(8, 8);
    DrawLine(far, -2000000000, 2, 2000000000, 2, 0xFFFFFFu);
    EXPECT_EQ(ToGrid(far)[2], "WWWWWWWW");
    Picture diag(4, 4);
    DrawLine(diag, -1000000, -1000000, 1000000, 1000000, 0xFFFFFFu);
    EXPECT_EQ(ToGrid(diag), (Grid{"W...", ".W..", "..W.", "...W"}));
}

TEST(RasterTest, RectangleOutlinesIncludeBothCorners) {
    Picture p(5, 4);
    DrawRectangle(p, 3, 2, 0, 0, 0xFFFFFFu);
    EXPECT_EQ(ToGrid(p), (Grid{"WWWW.", "W..W.", "WWWW.", "....."}));
}

TEST(RasterTest, PixelsOutsideAreNeitherReadNorWritten) {
    Picture p(2, 2);
    SetPixel(p, 1, 0, 0xFF00FFu);
    SetPixel(p, 2, 0, 0xFFFFFFu);
    SetPixel(p, -1, -1, 0xFFFFFFu);
    EXPECT_EQ(GetPixel(p, 1, 0), 0xFF00FFu);
    EXPECT_EQ(GetPixel(p, 2, 0), kInvalidColor);
    EXPECT_EQ(ToGrid(p), (Grid{".M", ".."}));
}

TEST(RasterTest, AndThenXorDrawsASpriteThroughItsMask) {
    // The mask is white where the sprite is transparent, the texture black there.
    Picture dest = FromGrid({"oooo", "oooo"});
    const Picture mask = FromGrid({"W..W", "WW.W"});
    const Picture texture = FromGrid({".RB.", "..Y."});
    BitBlt(dest, 0, 0, 4, 2, mask, 0, 0, RasterOp::SrcAnd);
    EXPECT_EQ(ToGrid(dest), (Grid{"o..o", "oo.o"}));
    BitBlt(dest, 0, 0, 4, 2, texture, 0, 0, RasterOp::SrcInvert);
    EXPECT_EQ(ToGrid(dest), (Grid{"oRBo", "ooYo"}));
    // XOR twice restores the destination.
    BitBlt(dest, 0, 0, 4, 2, texture, 0, 0, RasterOp::SrcInvert);
    EXPECT_EQ(ToGrid(dest), (Grid{"o..o", "oo.o"}));
}

TEST(RasterTest, BlocksAreClippedAtBothPictures) {
    const Picture src = FromGrid({"RG", "BY"});
    Picture dest(3, 3);
    BitBlt(dest, -1, -1, 3, 3, src, 0, 0, RasterOp::SrcCopy);  // destination edge cuts the block
    EXPECT_EQ(ToGrid(dest), (Grid{"Y..", "...", "..."}));
    Picture dest2(3, 3);
    BitBlt(dest2, 1, 1, 5, 5, src, -1, -1, RasterOp::SrcCopy);  // source edge cuts it
    EXPECT_EQ(ToGrid(dest2), (Grid{"...", "...", "..R"}));
    Picture dest3(3, 3);
    BitBlt(dest3, 2147483600, 0, 2147483647, 3, src, 0, 0, RasterOp::SrcCopy);
    BitBlt(dest3, 0, 0, -2, 2, src, 0, 0, RasterOp::SrcCopy);
    EXPECT_EQ(ToGrid(dest3), (Grid{"...", "...", "..."}));
}

TEST(RasterTest, OverlappingCopyWithinOnePictureCopiesTheOldPixels) {
    Picture p = FromGrid({"RGB."});
    BitBlt(p, 1, 0, 3, 1, p, 0, 0, RasterOp::SrcCopy);
    EXPECT_EQ(ToGrid(p), (Grid{"RRGB"}));
}

const Grid kSource = {"RG", "BY", "WM"};  // 2 wide, 3 high

// Blits kSource, and checks on the way that the same source read as palette indices through a
// colour table draws the same pixels.
Picture Blit(int w, int h, std::array<Point, 3> pts, int sw = 2, int sh = 3) {
    const Picture source = FromGrid(kSource);
    Picture dest(w, h, 0x808080u);
    PlgBlt(dest, pts, source, 0, 0, sw, sh);

    std::array<Color, 256> colours{};
    std::vector<std::uint8_t> indices;
    for (const Color c : source.pixels()) {
        colours[indices.size() + 7] = c;  // indices that differ from the colours' positions
        indices.push_back(static_cast<std::uint8_t>(indices.size() + 7));
    }
    Picture viaIndices(w, h, 0x808080u);
    PlgBlt(viaIndices, pts, IndexedSource{source.width(), source.height(), indices.data(), &colours}, 0, 0, sw, sh);
    EXPECT_EQ(ToGrid(viaIndices), ToGrid(dest));
    return dest;
}

TEST(PlgBltTest, UnturnedParallelogramCopiesAndScales) {
    EXPECT_EQ(ToGrid(Blit(4, 4, {Point{1, 0}, Point{3, 0}, Point{1, 3}})),
              (Grid{"oRGo", "oBYo", "oWMo", "oooo"}));
    // Twice the size: each source pixel covers two by two pixels.
    EXPECT_EQ(ToGrid(Blit(4, 6, {Point{0, 0}, Point{4, 0}, Point{0, 6}})),
              (Grid{"RRGG", "RRGG", "BBYY", "BBYY", "WWMM", "WWMM"}));
}

TEST(PlgBltTest, QuarterAndHalfTurns) {
    // Turned a quarter counter-clockwise on the screen: the top edge runs upward from P0.
    EXPECT_EQ(ToGrid(Blit(4, 3, {Point{0, 2}, Point{0, 0}, Point{3, 2}})),
              (Grid{"GYMo", "RBWo", "oooo"}));
    // Half a turn: P0 at the bottom-right.
    EXPECT_EQ(ToGrid(Blit(3, 3, {Point{2, 3}, Point{0, 3}, Point{2, 0}})),
              (Grid{"MWo", "YBo", "GRo"}));
}

TEST(PlgBltTest, MirroredParallelogramsAndSources) {
    // Negative width: the top edge runs to the left.
    EXPECT_EQ(ToGrid(Blit(3, 3, {Point{2, 0}, Point{0, 0}, Point{2, 3}})),
              (Grid{"GRo", "YBo", "MWo"}));
    // Negative height: the left edge runs upward.
    EXPECT_EQ(ToGrid(Blit(2, 3, {Point{0, 3}, Point{2, 3}, Point{0, 0}})), (Grid{"WM", "BY", "RG"}));
    // A negative source width reads the source from its right edge leftward.
    Picture dest(2, 3);
    PlgBlt(dest, {Point{0, 0}, Point{2, 0}, Point{0, 3}}, FromGrid(kSource), 2, 0, -2, 3);
    EXPECT_EQ(ToGrid(dest), (Grid{"GR", "YB", "MW"}));
}

TEST(PlgBltTest, PixelsOutsideTheParallelogramAreUntouched) {
    // A sheared parallelogram: each row is shifted by one pixel.
    EXPECT_EQ(ToGrid(Blit(5, 3, {Point{0, 0}, Point{2, 0}, Point{3, 3}})),
              (Grid{"RGooo", "oBYoo", "ooWMo"}));
    // Degenerate: nothing drawn.
    EXPECT_EQ(ToGrid(Blit(2, 2, {Point{0, 0}, Point{0, 0}, Point{0, 2}})), (Grid{"oo", "oo"}));
    EXPECT_THROW(Blit(2, 2, {Point{0, 0}, Point{1 << 27, 0}, Point{0, 2}}), Error);
}

TEST(PlgBltTest, HugeParallelogramsDrawOnlyTheVisiblePixels) {
    // A source pixel scaled a millionfold covers the whole destination: the one under its middle.
    Picture dest(3, 2);
    PlgBlt(dest, {Point{-1000000, -1000000}, Point{1000000, -1000000}, Point{-1000000, 2000000}},
           FromGrid(kSource), 0, 0, 2, 3);
    EXPECT_EQ(ToGrid(dest), (Grid{"YYY", "YYY"}));
}

TEST(AlphaBlendTest, ConstantAlphaWithStretching) {
    Picture dest(4, 1, 0x000000u);
    const Picture src(1, 1, 0xFF8040u);
    AlphaBlend(dest, 1, 0, 2, 1, src, 0, 0, 1, 1, 128);
    EXPECT_EQ(GetPixel(dest, 0, 0), 0u);
    EXPECT_EQ(GetPixel(dest, 1, 0), 0x804020u);  // 255 x 128 / 255 = 128, 128 x 128 / 255 = 64.25
    EXPECT_EQ(GetPixel(dest, 2, 0), 0x804020u);
    EXPECT_EQ(GetPixel(dest, 3, 0), 0u);
    AlphaBlend(dest, 0, 0, 4, 1, src, 0, 0, 1, 1, 255);
    EXPECT_EQ(GetPixel(dest, 0, 0), 0xFF8040u);
    AlphaBlend(dest, 0, 0, 4, 1, Picture(1, 1, 0), 0, 0, 1, 1, 0);
    EXPECT_EQ(GetPixel(dest, 3, 0), 0xFF8040u);
    // Shrinking samples the source pixel under each destination centre.
    Picture small(2, 1);
    AlphaBlend(small, 0, 0, 2, 1, FromGrid({"RGBY"}), 0, 0, 4, 1, 255);
    EXPECT_EQ(ToGrid(small), (Grid{"GY"}));
}

TEST(StretchBltTest, PixelForPixelCopiesAsBitBltDoesWhereverItIsClipped) {
    const Picture source = FromGrid({"RGBY", "WRGB", "YWRG"});
    struct Box {
        int x, y, w, h, sx, sy;
    };
    // Inside both, cut by the target's edges, reaching past the source's edges on every side.
    for (const Box b : {Box{1, 1, 3, 2, 0, 0}, Box{-2, -1, 4, 3, 0, 0}, Box{3, 2, 4, 3, 1, 0},
                        Box{0, 0, 6, 5, -2, -1}, Box{1, 0, 4, 4, 2, 1}}) {
        Picture stretched(5, 4, 0x808080u);
        Picture copied(5, 4, 0x808080u);
        StretchBlt(stretched, b.x, b.y, b.w, b.h, source, b.sx, b.sy, b.w, b.h);
        BitBlt(copied, b.x, b.y, b.w, b.h, source, b.sx, b.sy, RasterOp::SrcCopy);
        EXPECT_EQ(ToGrid(stretched), ToGrid(copied)) << b.x << "," << b.y << " from " << b.sx << "," << b.sy;
    }
}

TEST(BlendTintedTest, TintsOnlyWhereCovered) {
    // Colour (r 30, g 60, b 90) and tint (r 255, g 0, b 0): the tinted colour is r 180, g 20, b 30.
    const Picture colours(3, 1, Rgb(30, 60, 90));
    Picture coverage(3, 1, 0xFFFFFFu);
    SetPixel(coverage, 1, 0, 0);
    SetPixel(coverage, 2, 0, 0x000001u);  // anything but black is uncovered
    const struct {
        int alpha;
        Color covered;
    } cases[] = {
        {255, Rgb(180, 20, 30)},
        {0, Rgb(10, 10, 10)},
        {128, Rgb(95, 15, 20)},  // (180 x 128 + 10 x 127 + 127) / 255 = 95.8 -> 95
        {400, Rgb(180, 20, 30)},  // clamped
    };
    for (const auto& c : cases) {
        Picture target(3, 1, Rgb(10, 10, 10));
        BlendTinted(target, colours, coverage, Rgb(255, 0, 0), c.alpha);
        EXPECT_EQ(GetPixel(target, 0, 0), Rgb(10, 10, 10)) << c.alpha;
        EXPECT_EQ(GetPixel(target, 1, 0), c.covered) << c.alpha;
        EXPECT_EQ(GetPixel(target, 2, 0), Rgb(10, 10, 10)) << c.alpha;
    }
    Picture other(2, 1, Rgb(10, 10, 10));  // pictures of different sizes: nothing is drawn
    BlendTinted(other, colours, coverage, Rgb(255, 0, 0), 255);
    EXPECT_EQ(GetPixel(other, 1, 0), Rgb(10, 10, 10));
}

// The blend visits only the spans drawn on a white coverage; the pixels come out as from a coverage
// that does not know where it was drawn (written through Row()) or whose blank is black.
TEST(BlendTintedTest, TheSameWhateverTheCoverageKnowsOfWhereItWasDrawn) {
    Picture colours(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) SetPixel(colours, x, y, Rgb(30 * x, 40 * y, 90));
    }
    Picture known(7, 5, 0xFFFFFFu);
    FillBox(known, 1, 1, 4, 3, 0);
    SetPixel(known, 6, 4, 0);  // the last column of the last row
    Picture blackBlank(7, 5, 0);
    Picture forgot = known;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            if (GetPixel(known, x, y) != 0) SetPixel(blackBlank, x, y, 0xFFFFFFu);
        }
    }
    forgot.Row(0)[0] = 0xFFFFFFu;
    ASSERT_TRUE(known.DrawnKnown() && !forgot.DrawnKnown() && blackBlank.Blank() == 0);
    const auto blend = [&colours](const Picture& coverage) {
        Picture target(7, 5, Rgb(10, 10, 10));
        BlendTinted(target, colours, coverage, Rgb(0, 0, 255), 200);
        return std::as_const(target).pixels();
    };
    const auto reference = blend(forgot);
    ASSERT_NE(reference, blend(Picture(7, 5, 0xFFFFFFu)));
    EXPECT_EQ(blend(known), reference);
    EXPECT_EQ(blend(blackBlank), reference);
}

class FixedFont : public Font {
public:
    void DrawText(Picture& target, int x, int y, std::string_view text, Color color) const override {
        for (std::size_t i = 0; i < text.size(); ++i) SetPixel(target, x + static_cast<int>(i), y, color);
    }
    TextSize Measure(std::string_view text) const override { return {static_cast<int>(text.size()), 3}; }
};

// Writes each character below the line through Row(), as a real face draws; tells its ink box or not.
class DirectFont : public Font {
public:
    explicit DirectFont(bool tellsInk) : tellsInk_(tellsInk) {}
    void DrawText(Picture& target, int x, int y, std::string_view text, Color color) const override {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (target.Contains(x + static_cast<int>(i), y + 2)) target.Row(y + 2)[x + static_cast<int>(i)] = color;
        }
    }
    TextSize Measure(std::string_view text) const override { return {static_cast<int>(text.size()), 2}; }
    std::optional<TextBox> InkBox(std::string_view text) const override {
        if (!tellsInk_) return std::nullopt;
        return TextBox{0, 2, static_cast<std::int64_t>(text.size()), 3};
    }

private:
    bool tellsInk_;
};

// A picture remembers where it was drawn so that a fill with its blank colour covers only that. Every
// drawing operation, and text from a font that tells its ink or not, must be covered: after any of
// them, a band filled with the blank colour at any place and then a whole fill leave no other pixel.
TEST(DrawnAreaTest, FillsWithTheBlankColourClearEverythingDrawn) {
    const Picture source = FromGrid(kSource);
    std::array<Color, 256> colours{};
    colours[1] = 0x0000FFu;
    const std::vector<std::uint8_t> indices(6, 1);
    Sprite sprite;
    PlgBltSprite(sprite, 6, 5, {Point{1, 0}, Point{5, 1}, Point{0, 4}}, IndexedSource{2, 3, indices.data(), nullptr},
                 colours, colours, 0, 0, 2, 3);
    const std::vector<std::pair<const char*, std::function<void(Picture&)>>> drawings = {
        {"SetPixel", [](Picture& p) { SetPixel(p, 7, 3, 0xFFFFFFu); }},
        {"FillBox", [](Picture& p) { FillBox(p, 2, 1, 9, 4, 0x00FF00u); }},
        {"DrawLine", [](Picture& p) { DrawLine(p, -5, 9, 14, 0, 0xFFFFFFu); }},
        {"DrawRectangle", [](Picture& p) { DrawRectangle(p, 1, 1, 10, 5, 0xFFFFFFu); }},
        {"BitBlt", [&](Picture& p) { BitBlt(p, 8, 2, 2, 3, source, 0, 0, RasterOp::SrcCopy); }},
        {"BitBlt onto itself", [](Picture& p) {
             SetPixel(p, 0, 0, 0xFFFFFFu);
             BitBlt(p, 1, 1, 4, 4, p, 0, 0, RasterOp::SrcCopy);
         }},
        {"PlgBlt", [&](Picture& p) { PlgBlt(p, {Point{3, 0}, Point{9, 2}, Point{1, 6}}, source, 0, 0, 2, 3); }},
        {"DrawSprite", [&](Picture& p) { DrawSprite(p, 4, 2, sprite, true); }},
        {"AlphaBlend", [&](Picture& p) { AlphaBlend(p, 5, 0, 4, 7, source, 0, 0, 2, 3, 100); }},
        {"BlendTinted", [](Picture& p) {
             Picture cover(12, 8, 0xFFFFFFu);
             FillBox(cover, 3, 2, 7, 5, 0);
             BlendTinted(p, Picture(12, 8, 0xFFFFFFu), cover, 0x0000FFu, 200);
         }},
        {"text telling its ink", [](Picture& p) {
             p.font = std::make_shared<DirectFont>(true);
             DrawText(p, 3, 1, "abc");
         }},
        {"text not telling it", [](Picture& p) {
             p.font = std::make_shared<DirectFont>(false);
             DrawText(p, 3, 1, "abc");
         }},
        {"a write through Row()", [](Picture& p) { p.Row(6)[11] = 0xFFFFFFu; }},
    };
    constexpr Color kBlank = 0x808080u;
    for (const auto& [name, draw] : drawings) {
        for (int band = -3; band < 12; ++band) {
            SCOPED_TRACE(std::string(name) + ", band at " + std::to_string(band));
            Picture p(12, 8, 0x123456u);
            FillBox(p, 0, 0, 12, 8, kBlank);  // a whole fill sets the blank colour
            draw(p);
            FillBox(p, band, 1, band + 3, 7, kBlank);  // cuts into what is left to clear
            FillBox(p, 0, 0, 12, 8, kBlank);
            ASSERT_EQ(ToGrid(p), Grid(8, "oooooooooooo"));
        }
    }
}

TEST(TextTest, DrawsThroughTheFontOrReportsThatThereIsNone) {
    Picture p(4, 5);
    EXPECT_FALSE(DrawText(p, 0, 0, "ab"));
    EXPECT_EQ(MeasureText(p, "ab").width, 0);
    p.font = std::make_shared<FixedFont>();
    p.textColor = 0x0000FFu;
    EXPECT_TRUE(DrawText(p, 1, 1, "ab"));
    EXPECT_EQ(ToGrid(p)[1], ".RR.");
    EXPECT_EQ(p.currentY, 4);
    EXPECT_EQ(MeasureText(p, "abc").width, 3);
}

}  // namespace
}  // namespace tev::render

namespace tev::render {
namespace {

// A scaled picture holds what an unscaled one holds after the same drawing, each pixel as a square:
// every operation the controls use, checked against the unscaled picture pixel by pixel.
TEST(ScaledPictureTest, EveryOperationDrawsWhatTheUnscaledOneDrawsEnlarged) {
    const Picture icon = testing::FromGrid({"RGB", "YMC", "WoR"});
    struct Case {
        const char* name;
        std::function<void(Picture&)> draw;
    };
    const Case cases[] = {
        {"fill", [](Picture& p) { FillBox(p, 9, 7, 2, 1, 0x0000FFu); }},
        {"pixels", [](Picture& p) {
             SetPixel(p, 3, 4, 0x00FF00u);
             SetPixel(p, 10, 10, 0x00FF00u);  // outside
             SetPixel(p, 0, 0, GetPixel(p, 3, 4));
         }},
        {"lines", [](Picture& p) {
             DrawLine(p, 0, 0, 11, 7, 0xFF0000u);
             DrawLine(p, 10, -3, 2, 9, 0x00FFFFu);
         }},
        {"rectangle", [](Picture& p) { DrawRectangle(p, 1, 1, 8, 5, 0xFFFFFFu); }},
        {"blit within", [](Picture& p) {
             FillBox(p, 0, 0, 4, 4, 0x0000FFu);
             BitBlt(p, 2, 2, 6, 5, p, 0, 0, RasterOp::SrcCopy);
             BitBlt(p, -1, 0, 5, 3, p, 3, 3, RasterOp::SrcInvert);
         }},
        {"blit from unscaled", [&icon](Picture& p) {
             FillBox(p, 0, 0, 12, 9, 0x808080u);
             BitBlt(p, 1, 2, 3, 3, icon, 0, 0, RasterOp::SrcCopy);
             BitBlt(p, 7, 6, 3, 3, icon, 0, 0, RasterOp::SrcAnd);
             BitBlt(p, 10, -1, 3, 3, icon, 0, 0, RasterOp::SrcInvert);
         }},
        {"stretch", [&icon](Picture& p) {
             StretchBlt(p, 0, 0, 9, 6, icon, 0, 0, 3, 3);
             // Whole ratios: other ratios sample at the finer pixels of a scaled picture.
             AlphaBlend(p, 4, 3, 6, 3, icon, 1, 0, 2, 3, 100);
         }},
    };
    for (const Case& c : cases) {
        Picture plain(12, 9, 0x000000u);
        c.draw(plain);
        for (int scale : {2, 3}) {
            Picture scaled(12, 9, 0x000000u, scale);
            c.draw(scaled);
            ASSERT_EQ(scaled.pixelWidth(), 12 * scale);
            // Read through a const view: writing access would make the picture forget what was drawn.
            const Picture& seen = scaled;
            const Picture& expected = plain;
            int wrong = 0;
            for (int y = 0; y < seen.pixelHeight(); ++y) {
                for (int x = 0; x < seen.pixelWidth(); ++x) {
                    wrong += seen.Row(y)[x] != expected.Row(y / scale)[x / scale] ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << c.name << " at scale " << scale;
            // What was drawn is remembered in pixels: a fill with the blank colour clears all of it.
            FillBox(scaled, 0, 0, 12, 9, 0x000000u);
            EXPECT_EQ(std::count(seen.pixels().begin(), seen.pixels().end(), 0u),
                      static_cast<long>(seen.pixels().size()))
                << c.name << " cleared at scale " << scale;
        }
    }
}

TEST(ScaledPictureTest, AnUnscaledPictureReadFromAScaledOneTakesEachSquaresCorner) {
    Picture scaled(3, 2, 0x000000u, 2);
    SetPixel(scaled, 1, 1, 0x0000FFu);
    Picture plain(3, 2);
    BitBlt(plain, 0, 0, 3, 2, scaled, 0, 0, RasterOp::SrcCopy);
    EXPECT_EQ(testing::ToGrid(plain), (std::vector<std::string>{"...", ".R."}));
    EXPECT_THROW(Picture(1, 1, 0, 0), Error);
    EXPECT_THROW(Picture(20000, 1, 0, 2), Error);
}

}  // namespace
}  // namespace tev::render

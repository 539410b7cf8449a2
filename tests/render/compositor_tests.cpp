#include "render/compositor.h"
#include "render/overlay.h"

#include "base/error.h"
#include "pixel_grid.h"
#include "render/raster.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tev::render {
namespace {

using Grid = std::vector<std::string>;

testing::Legend SceneLegend() {
    return testing::Legend{{{'o', 0x808080u}, {'R', 0x0000FFu}, {'B', 0xFF0000u}, {'G', 0x00FF00u}, {'W', 0xFFFFFFu},
                            {'.', 0x000000u}, {'x', 0x7F7F7Fu}}};
}

class CompositorTest : public testing::RenderFixture {
protected:
    std::vector<std::string> Preview() const { return testing::ToGrid(state.P0, SceneLegend()); }
    // The canvas block that holds the character origin area (canvas origin is (8, 6) for 8 x 6).
    std::vector<std::string> CanvasAround(int x, int y, int w, int h) const {
        Picture block(w, h);
        BitBlt(block, 0, 0, w, h, state.P2Pic, x, y, RasterOp::SrcCopy);
        return testing::ToGrid(block, SceneLegend());
    }
};

TEST_F(CompositorTest, DrawsPartsThroughMaskAndTextureLeavingTransparentPixels) {
    // The left 2 x 3 block (red with a transparent hole), pivot at its top-left, at the origin.
    AddPart(0, 0, 2, 3, 0, 0, 0, 0);
    ComposeFrame(state, model, view, scan, {});
    EXPECT_EQ(Preview(), (Grid{"oooooooo", "oooooooo", "oooooooo", "ooooRRoo", "ooooRooo", "ooooRRoo"}));
    EXPECT_TRUE(state.caches[1].redrawn);
    ComposeFrame(state, model, view, scan, {});
    EXPECT_FALSE(state.caches[1].redrawn);  // nothing changed: the cache is reused
}

TEST_F(CompositorTest, LaterPartsInDrawOrderLieOnTopAndLayerZeroIsNeverDrawn) {
    AddPart(0, 0, 2, 3, 0, 0, 0, 0);
    AddPart(2, 0, 2, 2, 0, 0, 1, 1);
    AddPart(0, 0, 2, 2, 0, 0, -3, -3, 0);  // layer 0
    ComposeFrame(state, model, view, scan, {});
    EXPECT_EQ(Preview(), (Grid{"oooooooo", "oooooooo", "oooooooo", "ooooRRoo", "ooooRBBo", "ooooRBBo"}));
}

TEST_F(CompositorTest, ReCuttingTheSourceWithinTheSameBoxDrawsTheNewPixels) {
    const int p = AddPart(0, 0, 2, 2, 0, 0, 0, 0);
    ComposeFrame(state, model, view, scan, {});
    EXPECT_EQ(Preview()[3], "ooooRRoo");
    model.Pose[static_cast<std::size_t>(p)].rectX = 2;  // same size, other pixels
    ComposeFrame(state, model, view, scan, {});
    EXPECT_TRUE(state.caches[1].redrawn);
    EXPECT_EQ(Preview()[3], "ooooBBoo");
    // A turn too small to change the box still draws afresh.
    model.Pose[1].angle = 0.2f;
    ComposeFrame(state, model, view, scan, {});
    EXPECT_TRUE(state.caches[1].redrawn);
}

TEST_F(CompositorTest, ANewPartImageOrDroppedCachesNeverShowTheOldPixels) {
    AddPart(0, 0, 2, 2, 0, 0, 0, 0);
    ComposeFrame(state, model, view, scan, {});
    EXPECT_EQ(Preview()[3], "ooooRRoo");
    SetImage({{2, 2, 1, 1}, {2, 2, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});  // another character's image
    ComposeFrame(state, model, view, scan, {});
    EXPECT_EQ(Preview()[3], "ooooBBoo");
    DropCaches(state);
    ComposeFrame(state, model, view, scan, {});
    EXPECT_TRUE(state.caches[1].redrawn);
}

TEST_F(CompositorTest, CachesAreOnlyAsLargeAsThePartsBox) {
    AddPart(0, 0, 2, 3, 0, 0, 0, 0);
    SetPreview(1280, 720);
    ComposeFrame(state, model, view, scan, {});
    EXPECT_EQ(state.caches[1].sprite.width, 2);
    EXPECT_EQ(state.caches[1].sprite.height, 3);
    EXPECT_EQ(state.caches[1].sprite.indices.size(), 6u);
}

TEST_F(CompositorTest, OutputCanvasGetsTheSamePartsOnGreenAndShowMaskSilhouettes) {
    AddPart(0, 0, 2, 3, 0, 0, 0, 0);
    view.OutputRequested = true;
    view.ShowMask = true;
    model.Pose[1].highlight = 0;
    const ComposedFrame frame = ComposeFrame(state, model, view, scan, {});
    // Mask only: black where the part is opaque, in the preview as on the canvas.
    EXPECT_EQ(GetPixel(state.P0, 5, 5), 0u);
    // The bounds the output step trims to: the part's box, relative to the character origin.
    EXPECT_EQ(std::vector<int>({frame.bounds.minX, frame.bounds.minY, frame.bounds.maxX, frame.bounds.maxY}),
              std::vector<int>({0, 0, 2, 3}));
    EXPECT_EQ(CanvasAround(7, 5, 4, 5), (Grid{"GGGG", "G..G", "G.GG", "G..G", "GGGG"}));
}

TEST_F(CompositorTest, AHighlightedPartShowsItsTextureAndMarksUnderShowMask) {
    AddPart(0, 0, 2, 3, 0, 0, 0, 0);
    view.ShowMask = true;
    model.Pose[1].highlight = 2;
    ComposeFrame(state, model, view, scan, {});
    // The overlay colour is the complement of grey (0x7F7F7F): the pivot cross covers the pivot.
    EXPECT_EQ(GetPixel(state.P0, 4, 3), 0x7F7F7Fu);
    EXPECT_EQ(GetPixel(state.P0, 4, 4), 0x7F7F7Fu);  // the outline's left edge
    EXPECT_EQ(GetPixel(state.P0, 5, 5), 0x0000FFu);  // texture shown although ShowMask is set
}

TEST_F(CompositorTest, HaltedEngineDrawsNothing) {
    view.EngineHalted = true;
    FillBox(state.P0, 0, 0, 8, 6, 0);
    EXPECT_FALSE(ComposeFrame(state, model, view, scan, {}).drawn);
    EXPECT_EQ(GetPixel(state.P0, 0, 0), 0u);
    view.EngineHalted = false;
    EXPECT_TRUE(ComposeFrame(state, model, view, scan, {}).drawn);
    EXPECT_EQ(GetPixel(state.P0, 0, 0), kGrey);
}

TEST_F(CompositorTest, PartsBeyondTheCanvasAreClippedLikeTheCanvasSizeCaches) {
    // Canvas 16 x 12 with the origin at (8, 6): a part at x = -9 starts one pixel left of the canvas,
    // so only its second column (character x = -8) is drawn, at 12 - 8 = 4 in the preview.
    AddPart(0, 0, 2, 3, 0, 0, -9, 0);
    view.ViewOffsetX = 12;
    ComposeFrame(state, model, view, scan, {});
    EXPECT_EQ(Preview()[3], "ooooRooo");
}

TEST(FormatSingleTest, ShortestFormUpToSevenDigits) {
    EXPECT_EQ(FormatSingle(0.0f), "0");
    EXPECT_EQ(FormatSingle(-360.0f), "-360");
    EXPECT_EQ(FormatSingle(12.5f), "12.5");
    EXPECT_EQ(FormatSingle(0.1f), "0.1");
    EXPECT_EQ(FormatSingle(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(FormatSingle(1.0e-5f), "1E-05");
    EXPECT_EQ(FormatSingle(-0.0f), "0");
    EXPECT_EQ(FormatSingle(9999999.0f), "9999999");
    EXPECT_EQ(FormatSingle(-9999999.0f), "-9999999");
    EXPECT_EQ(FormatSingle(10000000.0f), "1E+07");
    EXPECT_EQ(FormatSingle(123456792.0f), "1.234568E+08");
}

}  // namespace
}  // namespace tev::render

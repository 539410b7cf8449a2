#include "render/part_geometry.h"

#include "base/error.h"
#include "pixel_grid.h"

#include <gtest/gtest.h>

namespace tev::render {
namespace {

using testing::FromGrid;
using testing::ToGrid;
using Grid = std::vector<std::string>;

model::PartPose MakePart(int rectW, int rectH, int cx, int cy, float angle = 0.0f, float sx = 1.0f, float sy = 1.0f) {
    model::PartPose p;
    p.rectW = rectW;
    p.rectH = rectH;
    p.centerX = cx;
    p.centerY = cy;
    p.angle = angle;
    p.scaleX = sx;
    p.scaleY = sy;
    return p;
}

void ExpectBox(const PartBox& b, std::array<int, 4> cx, std::array<int, 4> cy, std::array<int, 4> box) {
    EXPECT_EQ(b.cornerX[0], cx[0]);
    EXPECT_EQ(b.cornerX[1], cx[1]);
    EXPECT_EQ(b.cornerX[2], cx[2]);
    EXPECT_EQ(b.cornerX[3], cx[3]);
    EXPECT_EQ(b.cornerY[0], cy[0]);
    EXPECT_EQ(b.cornerY[1], cy[1]);
    EXPECT_EQ(b.cornerY[2], cy[2]);
    EXPECT_EQ(b.cornerY[3], cy[3]);
    EXPECT_EQ(b.boxX, box[0]);
    EXPECT_EQ(b.boxY, box[1]);
    EXPECT_EQ(b.boxW, box[2]);
    EXPECT_EQ(b.boxH, box[3]);
}

TEST(PartBoxTest, CornersOfAnUnturnedAndATurnedPart) {
    ExpectBox(ComputePartBox(MakePart(10, 20, 5, 5)), {-5, -5, 5, 5}, {-5, 15, -5, 15}, {-5, -5, 10, 20});
    // A quarter turn counter-clockwise: the corner at 45 degrees moves to 135.
    ExpectBox(ComputePartBox(MakePart(10, 20, 5, 5, 90.0f)), {-5, 15, -5, 15}, {5, 5, -5, -5}, {-5, -5, 20, 10});
    // Half a turn.
    ExpectBox(ComputePartBox(MakePart(10, 20, 5, 5, 180.0f)), {5, 5, -5, -5}, {5, -15, 5, -15}, {-5, -15, 10, 20});
}

TEST(PartBoxTest, TheBoxAlwaysHoldsThePivot) {
    const PartBox outside = ComputePartBox(MakePart(10, 10, -4, 0));
    EXPECT_EQ(outside.boxX, 0);
    EXPECT_EQ(outside.boxW, 14);
    // A corner on the pivot stays there whatever its angle.
    const PartBox onPivot = ComputePartBox(MakePart(10, 10, 0, 0, 33.0f));
    EXPECT_EQ(onPivot.cornerX[0], 0);
    EXPECT_EQ(onPivot.cornerY[0], 0);
    // A scale of 0 in x collapses the box to the pivot's column.
    const PartBox flat = ComputePartBox(MakePart(10, 20, 5, 5, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(flat.boxX, 0);
    EXPECT_EQ(flat.boxW, 0);
    EXPECT_EQ(flat.boxH, 20);
    // Mirrored: a negative x scale swaps the sides.
    const PartBox mirrored = ComputePartBox(MakePart(10, 20, 2, 5, 0.0f, -1.0f, 1.0f));
    EXPECT_EQ(mirrored.boxX, -8);
    EXPECT_EQ(mirrored.boxW, 10);
}

TEST(PartBoxTest, GeometryBeyondThe32BitRangeRaisesOverflow) {
    EXPECT_THROW(ComputePartBox(MakePart(10, 10, 0, 0, 0.0f, 3.0e9f, 1.0f)), Error);
    EXPECT_THROW(ComputePartBox(MakePart(10, 10, 0, 0, 1.0e20f)), Error);
}

TEST(RotateAroundTest, TurnsAndRoundsBeforeAddingTheCentre) {
    Point p{15, 10};
    // Minus 90 degrees (0.01745 per degree): clockwise on the screen, y down.
    RotateAround(10, 10, p, -90.0 * static_cast<double>(model::kDegToRad));
    EXPECT_EQ(p, (Point{10, 5}));
    Point q{11, 10};
    EXPECT_EQ(RotateAround(10, 10, q, 0.0), (Point{11, 10}));
}

// The source: 2 x 3 pixels.
const Grid kPart = {"RG", "BY", "WM"};

Picture Blit(int w, int h, int x, int y, int width, int height, float angle, int dx, int dy) {
    Picture dest(w, h, 0x808080u);
    RotatedBlit(dest, x, y, width, height, FromGrid(kPart), 0, 0, 2, 3, angle, dx, dy);
    return dest;
}

TEST(RotatedBlitTest, ZeroNinetyAndHundredEightyDegrees) {
    EXPECT_EQ(ToGrid(Blit(4, 4, 1, 0, 2, 3, 0.0f, 1, 1)), (Grid{"oRGo", "oBYo", "oWMo", "oooo"}));
    // 90 degrees counter-clockwise about the pixel corner (2, 2): the top row runs upward.
    EXPECT_EQ(ToGrid(Blit(5, 5, 1, 1, 2, 3, 90.0f, 1, 1)), (Grid{"ooooo", "oGYMo", "oRBWo", "ooooo", "ooooo"}));
    // Half a turn about (2, 2).
    EXPECT_EQ(ToGrid(Blit(4, 4, 1, 1, 2, 3, 180.0f, 1, 1)), (Grid{"oMWo", "oYBo", "oGRo", "oooo"}));
}

TEST(RotatedBlitTest, NegativeSizesMirrorTheParallelogram) {
    // Width -2 from x = 3: the part is drawn leftward, mirrored.
    EXPECT_EQ(ToGrid(Blit(4, 3, 3, 0, -2, 3, 0.0f, 0, 0)), (Grid{"oGRo", "oYBo", "oMWo"}));
    EXPECT_EQ(ToGrid(Blit(2, 4, 0, 3, 2, -3, 0.0f, 0, 0)), (Grid{"WM", "BY", "RG", "oo"}));
    // A source width of 0 stands for the destination width.
    Picture dest(2, 1);
    RotatedBlit(dest, 0, 0, 2, 1, FromGrid({"RGBY"}), 1, 0, 0, 0, 0.0f, 0, 0);
    EXPECT_EQ(ToGrid(dest), (Grid{"GB"}));
}

}  // namespace
}  // namespace tev::render

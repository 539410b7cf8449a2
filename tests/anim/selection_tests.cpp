/*
 * Tests the selection and view-reset calls. SelectAnim must return every part to its defined
 * layer, rectangle, pivot and scale, clear its key counters and rotation, and rebuild the draw
 * order at once; the chosen animation then begins at key 1 on the next pose pass. SetPreviewSize
 * stores half the preview size as the screen centre, and ResetView moves the view origin there
 * with angle 360 and zoom 100.
 */
#include "anim/selection.h"

#include "character_fixture.h"

#include <gtest/gtest.h>

namespace tev::anim {
namespace {

using testing::Character;
using testing::Definition;
using testing::PartBlock;

TEST(SelectAnim, PutsEveryPartBackToItsDefinedState) {
    Character c(Definition({PartBlock(1, "body", {"layer = 1", "rect = 1, 2, 3, 4", "center = 5, 6", "scale = 2, 3"}),
                            PartBlock(2, "arm", {"layer = 2", "parent = 1"})},
                           {"part.anim[a]", "1, 30, 9, 5, 0, 0, 7, 7, 7, 7, 0, 0, 9, 4, 4", ")"}));
    // The key's layer 9 puts the body above the arm (layer 2), so DrawOrder[1] becomes 2 before
    // the reset.
    c.Tick(3);
    ASSERT_EQ(c.Pose(1).layer, 9);
    ASSERT_EQ(c.model.DrawOrder[1], 2);
    c.Pose(1).centerX = 99;  // the current pivot is restored too

    // Index -1 selects no animation.
    SelectAnim(c.model, c.state, -1);
    const auto& p = c.Pose(1);
    EXPECT_EQ(c.model.CurrentAnim, -1);
    EXPECT_EQ(c.model.AnimFrame, 0);
    EXPECT_EQ(p.keyIndex, 0);
    EXPECT_EQ(p.keyRemain, 0);
    EXPECT_EQ(p.keyTicks, 0);
    EXPECT_FLOAT_EQ(p.rotAccum, 0.0f);
    EXPECT_FLOAT_EQ(p.baseAngle, 0.0f);
    EXPECT_FLOAT_EQ(p.keyScaleX, 0.0f);
    EXPECT_FLOAT_EQ(p.keyScaleY, 0.0f);
    EXPECT_EQ(p.layer, 1);
    EXPECT_EQ(c.model.DrawOrder[1], 1);  // rebuilt at once
    EXPECT_EQ(c.model.DrawOrder[2], 2);
    EXPECT_EQ(p.rectX, 1);
    EXPECT_EQ(p.rectH, 4);
    EXPECT_EQ(p.centerX, 5);
    EXPECT_FLOAT_EQ(p.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(p.scaleY, 3.0f);
}

TEST(SelectAnim, TheSelectedAnimationStartsAtKeyOneOnTheNextTick) {
    Character c(Definition({PartBlock(1, "body", {})}, {"part.anim[a]", "1, 0, 4, 0, 10", "1, 0, 4, 0, 20", ")"}));
    // Keys last 4 ticks, so tick 6 is the second tick of key 2; reselecting animation 0 restarts
    // from key 1 and frame 0.
    c.Tick(6);
    ASSERT_EQ(c.Pose(1).keyIndex, 2);
    SelectAnim(c.model, c.state, 0);
    c.Tick();
    EXPECT_EQ(c.Pose(1).keyIndex, 1);
    EXPECT_EQ(c.Pose(1).posX, 10);
    EXPECT_EQ(c.model.AnimFrame, 1);
}

TEST(ViewReset, PutsTheOriginAtThePreviewCentre) {
    model::ViewState view;
    // 224 / 2 = 112 and 170 / 2 = 85.
    SetPreviewSize(view, 224, 170);
    EXPECT_EQ(view.ScreenInfo.centerX, 112);
    EXPECT_EQ(view.ScreenInfo.centerY, 85);
    view.ViewAngle = 12.0f;
    view.ViewZoom = 7;
    ResetView(view);
    EXPECT_FLOAT_EQ(view.ViewAngle, 360.0f);
    EXPECT_EQ(view.ViewZoom, 100);
    EXPECT_EQ(view.ViewOffsetX, 112);
    EXPECT_EQ(view.ViewOffsetY, 85);
    SetPreviewSize(view, 225, 171);  // odd sizes halve by integer division
    ResetView(view);
    EXPECT_EQ(view.ViewOffsetX, 112);
    EXPECT_EQ(view.ViewOffsetY, 85);
}

}  // namespace
}  // namespace tev::anim

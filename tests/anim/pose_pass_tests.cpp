#include "anim/pose_pass.h"

#include "anim/selection.h"
#include "character_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tev::anim {
namespace {

using testing::Character;
using testing::Definition;
using testing::PartBlock;

const std::vector<std::string> kBody = PartBlock(1, "body", {"layer = 1", "rect = 0, 0, 10, 10"});

// Runs `ticks` passes and returns, per tick, the x position of part 1. Each key of the tests below
// moves the root part by a parent-frame offset of 10 times its number, so the position tells which
// key was applied on the tick (0: none).
std::vector<int> PositionsOverTicks(Character& c, int ticks) {
    std::vector<int> xs;
    for (int t = 0; t < ticks; ++t) {
        c.Tick();
        xs.push_back(c.Pose(1).posX);
    }
    return xs;
}

TEST(KeyTiming, WithoutLoopKeyTheZeroKeyTakesOneTick) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 0, 3, 0, 10", "1, 0, 2, 0, 20", ")"}));
    // Key 1 on ticks 1-3, key 2 on 4-5, nothing on tick 6, key 1 again from tick 7.
    EXPECT_EQ(PositionsOverTicks(c, 10), (std::vector<int>{10, 10, 10, 20, 20, 0, 10, 10, 10, 20}));
}

TEST(KeyTiming, LoopKeyContinuesWithTheMarkedKey) {
    Character c(Definition({kBody}, {"part.anim[a]", "1l, 0, 3, 0, 10", "1, 0, 2, 0, 20", ")"}));
    EXPECT_EQ(PositionsOverTicks(c, 10), (std::vector<int>{10, 10, 10, 20, 20, 10, 10, 10, 20, 20}));
}

TEST(KeyTiming, LoopToALaterKeySkipsTheEarlierOnes) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 0, 1, 0, 10", "1l, 0, 2, 0, 20", "1, 0, 1, 0, 30", ")"}));
    EXPECT_EQ(PositionsOverTicks(c, 8), (std::vector<int>{10, 20, 20, 30, 20, 20, 30, 20}));
}

TEST(KeyTiming, KeyOfZeroTicksIsSkippedInOneTick) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 0, 2, 0, 10", "1, 0, 0, 0, 20", "1l, 0, 1, 0, 30", ")"}));
    EXPECT_EQ(PositionsOverTicks(c, 6), (std::vector<int>{10, 10, 0, 30, 30, 30}));
}

TEST(KeyTiming, NoKeyTickKeepsKeyStateButLosesOffsets) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 10, 1, 10, 5, 0, 1, 2, 3, 4, 0, 0, 7, 2, 3", ")"}));
    c.Tick();
    EXPECT_EQ(c.Pose(1).posX, 5);
    c.Tick();  // key 0: nothing applied
    const auto& p = c.Pose(1);
    EXPECT_EQ(p.keyIndex, 0);
    EXPECT_EQ(p.posX, 0);
    EXPECT_EQ(p.layer, 7);
    EXPECT_EQ(p.rectX, 1);
    EXPECT_EQ(p.rectH, 4);
    EXPECT_FLOAT_EQ(p.rotAccum, 10.0f);
    EXPECT_FLOAT_EQ(p.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(p.scaleY, 3.0f);
}

TEST(DefaultPose, PartsWithoutKeysTakeTheResetPathWhileOthersPlay) {
    Character c(Definition({kBody, PartBlock(2, "arm", {"layer = 2", "parent = 1", "pos = 10, 0, 0, 15"})},
                           {"part.anim[a]", "1, 40, 5, 4", ")", "part.anim[b]", "2, 0, 5", ")"}));
    c.Tick(3);
    EXPECT_EQ(c.Pose(1).keyIndex, 1);
    EXPECT_EQ(c.Pose(2).keyIndex, 0);
    EXPECT_FLOAT_EQ(c.Pose(2).baseAngle, c.Pose(1).angle + 15.0f);
    EXPECT_FLOAT_EQ(c.Pose(2).angle, 12.0f + 15.0f);

    // After switching, the part that now has keys is at key 1 on the first tick.
    SelectAnim(c.model, c.state, 1);
    c.Tick();
    EXPECT_EQ(c.Pose(2).keyIndex, 1);
    EXPECT_EQ(c.Pose(1).keyIndex, 0);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, 0.0f);
}

TEST(DefaultPose, NoAnimationShowsTheDefinedPoseAndStillCountsFrames) {
    Character c(Definition({PartBlock(1, "body", {"layer = 3", "rect = 1, 2, 30, 40", "center = 5, 6",
                                                  "scale = 2, 0.5", "pos = 0, 0, 0, 20"})},
                           {"part.anim[a]", "1, 90, 5, 9, 0, 0, 9, 9, 9, 9, 0, 0, 8, 3, 3", ")"}));
    c.Tick(2);
    SelectAnim(c.model, c.state, -1);
    c.view.ViewAngle = 100.0f;
    c.Tick(3);
    const auto& p = c.Pose(1);
    EXPECT_EQ(c.model.AnimFrame, 3);
    EXPECT_EQ(p.layer, 3);
    EXPECT_EQ(p.rectX, 1);
    EXPECT_EQ(p.rectW, 30);
    EXPECT_EQ(p.centerX, 5);
    EXPECT_FLOAT_EQ(p.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(p.scaleY, 0.5f);
    EXPECT_FLOAT_EQ(p.rotAccum, 0.0f);
    EXPECT_FLOAT_EQ(p.angle, 120.0f);  // ViewAngle + posA for a root part
    EXPECT_EQ(p.keyIndex, 0);
}

TEST(DefaultPose, AnIndexBeyondTheAnimationsIsTheDefinedPose) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 0, 3, 0, 10", ")"}));
    SelectAnim(c.model, c.state, 5);
    c.Tick();
    EXPECT_EQ(c.Pose(1).posX, 0);
    EXPECT_EQ(c.Pose(1).keyIndex, 0);
}

TEST(DefaultPose, ACharacterWithoutAnimationsPlaysItsDefinedPose) {
    Character c(Definition({kBody, PartBlock(2, "arm", {"parent = 1", "pos = 0, 20, 0, 0"})}, {}));
    c.Tick(2);
    EXPECT_EQ(c.Pose(2).posX, 0);
    EXPECT_EQ(c.Pose(2).posY, 20);
    EXPECT_EQ(c.model.AnimFrame, 2);
}

TEST(Pause, ClockStandsButPoseFollowsTheView) {
    Character c(Definition({kBody, PartBlock(2, "arm", {"parent = 1", "pos = 40, 0, 0, 0"})},
                           {"part.anim[a]", "1, 90, 10, 3", ")"}));
    c.Tick(2);
    c.view.Paused = true;
    c.view.ViewZoom = 50;
    c.Tick(3);
    EXPECT_EQ(c.model.AnimFrame, 2);
    EXPECT_EQ(c.Pose(1).keyRemain, 8);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, 6.0f);
    EXPECT_FLOAT_EQ(c.Pose(2).zoom, 0.5f);
    EXPECT_EQ(c.Pose(2).posX, 20);  // 40 x cos(6 k) x 0.5, rounded

    c.view.Paused = false;
    c.Tick();
    EXPECT_EQ(c.model.AnimFrame, 3);
    EXPECT_EQ(c.Pose(1).keyRemain, 7);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, 9.0f);
}

TEST(Pause, FirstTickRunsEvenWhilePaused) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 90, 10, 3", ")"}));
    c.view.Paused = true;
    c.Tick();
    EXPECT_EQ(c.model.AnimFrame, 1);
    EXPECT_EQ(c.Pose(1).keyRemain, 9);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, 3.0f);
    c.Tick(4);
    EXPECT_EQ(c.model.AnimFrame, 1);
    EXPECT_EQ(c.Pose(1).keyRemain, 9);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, 3.0f);
}

TEST(PassDriver, HaltedEngineChangesNothing) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 90, 10, 3, 4", ")"}));
    c.view.ShowRotate = true;
    c.view.EngineHalted = true;
    c.view.ViewAngle = 10.0f;
    c.Pose(1).highlight = 3;
    c.Tick(3);
    EXPECT_FLOAT_EQ(c.view.ViewAngle, 10.0f);
    EXPECT_EQ(c.model.AnimFrame, 0);
    EXPECT_EQ(c.Pose(1).highlight, 3);
    EXPECT_EQ(c.Pose(1).keyIndex, 0);
    EXPECT_EQ(c.hooks.pumps, 0);
}

TEST(PassDriver, AutoRotationKeeps720AndThenWrapsToZero) {
    Character c(Definition({kBody}, {}));
    c.view.ShowRotate = true;
    c.view.ViewAngle = 718.0f;
    c.Tick();
    EXPECT_FLOAT_EQ(c.view.ViewAngle, 720.0f);
    c.Tick();
    EXPECT_FLOAT_EQ(c.view.ViewAngle, 0.0f);
    c.view.ViewAngle = 719.0f;
    c.Tick();
    EXPECT_FLOAT_EQ(c.view.ViewAngle, 0.0f);
    c.view.ViewAngle = 1.5f;  // 3.5 after the step: the slider gets it rounded to even
    c.Tick();
    EXPECT_EQ(c.hooks.sliderValues, (std::vector<std::int32_t>{720, 0, 0, 4}));
    EXPECT_EQ(c.hooks.pumps, 4);
}

TEST(PassDriver, PartsArePosedWithTheViewAHandlerSetDuringThePump) {
    Character c(Definition({kBody}, {}));
    c.view.ShowRotate = true;
    c.hooks.onPump = [&] { c.view.ViewAngle = 40.0f; };
    c.Tick();
    EXPECT_FLOAT_EQ(c.Pose(1).angle, 40.0f);
}

TEST(PassDriver, HighlightCountsDownToZero) {
    Character c(Definition({kBody}, {}));
    c.Pose(1).highlight = 4;
    c.Tick(3);
    EXPECT_EQ(c.Pose(1).highlight, 1);
    c.Tick(3);
    EXPECT_EQ(c.Pose(1).highlight, 0);
}

TEST(PassDriver, ChildrenArePlacedAfterParentsWhateverTheirIndex) {
    // Part 1 hangs from part 2: EvalOrder places 2 first, so 1 follows 2 in the same tick.
    Character c(Definition({PartBlock(1, "hand", {"parent = 2", "pos = 10, 0, 0, 0"}),
                            PartBlock(2, "arm", {"pos = 0, 0, 0, 0"})},
                           {"part.anim[a]", "2, 0, 5, 0, 30, 0", ")"}));
    c.Tick();
    EXPECT_EQ(c.Pose(2).posX, 30);
    EXPECT_EQ(c.Pose(1).posX, 40);
}

TEST(PassDriver, FrameCounterStopsAtItsLargestValue) {
    Character c(Definition({kBody}, {}));
    c.model.AnimFrame = std::numeric_limits<std::int32_t>::max() - 1;
    c.Tick(3);
    EXPECT_EQ(c.model.AnimFrame, std::numeric_limits<std::int32_t>::max());
}

TEST(PassDriver, AKeyIndexOutsideTheTrackRestartsIt) {
    Character c(Definition({kBody}, {"part.anim[a]", "1, 0, 3, 0, 10", ")", "part.anim[b]", "1, 0, 9, 0, 10",
                                     "1, 0, 9, 0, 20", "1, 0, 9, 0, 30", ")"}));
    SelectAnim(c.model, c.state, 1);
    c.Tick(20);
    EXPECT_EQ(c.Pose(1).keyIndex, 3);
    // A handler switching the index without a selection leaves key 3 in a track of one key.
    c.model.CurrentAnim = 0;
    c.Tick();
    EXPECT_EQ(c.Pose(1).keyIndex, 1);
    EXPECT_EQ(c.Pose(1).posX, 10);
}

// Geometry beyond the 32-bit range: the part is skipped for the tick, not drawn, and reported once.
TEST(AbsurdGeometry, HugeZoomSkipsThePlacementAndReportsOnce) {
    Character c(Definition({kBody, PartBlock(2, "arm", {"parent = 1", "pos = 200, 0, 0, 0"}),
                            PartBlock(3, "hand", {"parent = 2", "pos = 1, 0, 0, 0"})},
                           {}));
    c.Tick();
    EXPECT_EQ(c.Pose(2).posX, 200);
    c.view.ViewZoom = 2000000000;  // zoom 2e7: the arm's offset becomes 4e9 pixels
    c.Tick(3);
    EXPECT_TRUE(c.Pose(1).placementValid);
    EXPECT_FALSE(c.Pose(2).placementValid);
    EXPECT_FALSE(c.Pose(3).placementValid);  // hangs from a part that is not placed
    EXPECT_EQ(c.Pose(2).posX, 200);          // the last position is kept, nothing wrapped
    ASSERT_EQ(c.reports.size(), 1u);
    EXPECT_EQ(c.reports[0].first, 6);
    EXPECT_NE(c.reports[0].second.find("part 2 (arm)"), std::string::npos);

    c.view.ViewZoom = 100;
    c.Tick();
    EXPECT_TRUE(c.Pose(2).placementValid);
    EXPECT_TRUE(c.Pose(3).placementValid);
    EXPECT_EQ(c.Pose(3).posX, 201);
    EXPECT_EQ(c.reports.size(), 1u);
}

TEST(AbsurdGeometry, SelectingAnAnimationReArmsTheReport) {
    Character c(Definition({kBody, PartBlock(2, "arm", {"parent = 1", "pos = 200, 0, 0, 0"})}, {}));
    c.view.ViewZoom = 2000000000;
    c.Tick(2);
    SelectAnim(c.model, c.state, -1);
    c.Tick(2);
    EXPECT_EQ(c.reports.size(), 2u);
}

TEST(AbsurdGeometry, HugeKeyOffsetsAndTheirSum) {
    // Own offset alone beyond range at 45 degrees, and two offsets that fit alone but not summed.
    Character c(Definition({kBody, PartBlock(2, "arm", {"parent = 1"}), PartBlock(3, "leg", {"parent = 1"})},
                           {"part.anim[a]", "2, 45, 1, 45, 0, 0, 0, 0, 0, 0, 2000000000, -2000000000",
                            "2, 0, 5, 0, 0, 0, 0, 0, 0, 0, 2000000000, -2000000000",
                            "3, 0, 5, 0, 2000000000, 0, 0, 0, 0, 0, 2000000000, 0", ")"}));
    c.Tick();
    EXPECT_TRUE(c.Pose(2).placementValid);  // the offset turns by last tick's angle, 0
    c.Tick();
    EXPECT_FALSE(c.Pose(2).placementValid);  // now turned by 45 degrees: own Y is -2.8e9 pixels
    EXPECT_FALSE(c.Pose(3).placementValid);
    EXPECT_TRUE(c.Pose(1).placementValid);
    EXPECT_EQ(c.reports.size(), 1u);
}

TEST(AbsurdGeometry, HugeScaleAndRunawayRotation) {
    Character c(Definition({kBody, PartBlock(2, "arm", {"parent = 1", "rect = 0, 0, 10, 10", "pos = 5, 0, 0, 0"}),
                            PartBlock(3, "hand", {"parent = 2", "pos = 5, 0, 0, 0"})},
                           {"part.anim[a]", "2, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1E30, 1",
                            "3, -1, 9, -3E38", ")"}));
    c.Tick(3);
    EXPECT_FALSE(c.Pose(2).placementValid);
    EXPECT_TRUE(std::isinf(c.Pose(3).angle));
    EXPECT_EQ(c.reports.size(), 1u);
    // A rotation step of 0 or below turns on every tick; this one runs past the float range, and a
    // child of the runaway part has no finite angle to be turned by.
    Character d(Definition({kBody, PartBlock(2, "arm", {"parent = 1", "pos = 5, 0, 0, 0"}),
                            PartBlock(3, "hand", {"parent = 2", "pos = 5, 0, 0, 0"})},
                           {"part.anim[a]", "2, -1, 9, -3E38", ")"}));
    d.Tick(3);
    EXPECT_TRUE(d.Pose(2).placementValid);
    EXPECT_FALSE(d.Pose(3).placementValid);
}

}  // namespace
}  // namespace tev::anim

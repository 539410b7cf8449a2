#include "anim/part_placement.h"

#include "base/error.h"
#include "character_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace tev::anim {
namespace {

using testing::Character;
using testing::Definition;
using testing::PartBlock;

// A model with a placed parent (part 1) at (100, 200) with angle 30, and a child (part 2) whose
// defined offset is 50 pixels at -90 degrees: the worked placements.
struct WorkedExample {
    model::CharacterModel model;
    model::ViewState view;

    WorkedExample() {
        model.PartCount = 2;
        auto& parent = model.Pose[1];
        parent.posX = 100;
        parent.posY = 200;
        parent.angle = 30.0f;
        auto& child = model.Part[2];
        child.parent = 1;
        child.radius = 50.0f;
        child.posAngle = -90.0f;
    }
};

TEST(WorkedPlacement, ChildWithoutKeyAtZoom100) {
    WorkedExample w;
    ASSERT_TRUE(PlacePart(w.model, w.model, w.view, 2, TurnOffsets{}));
    EXPECT_EQ(w.model.Pose[2].posX, 125);  // nearest(125.009)
    EXPECT_EQ(w.model.Pose[2].posY, 243);  // nearest(243.296)
    EXPECT_TRUE(w.model.Pose[2].placementValid);
}

TEST(WorkedPlacement, ChildWithParentOffsetAtZoom50) {
    WorkedExample w;
    w.view.ViewZoom = 50;
    model::KeyType key;
    key.parentDY = 20;
    TurnOffsets offsets;
    ApplyKey(w.model, w.model, w.view, 2, key, offsets);
    EXPECT_EQ(offsets.parentX, 10);  // nearest(9.993)
    EXPECT_EQ(offsets.parentY, 17);  // nearest(17.324)
    EXPECT_EQ(offsets.ownX, 0);
    ASSERT_TRUE(PlacePart(w.model, w.model, w.view, 2, offsets));
    EXPECT_EQ(w.model.Pose[2].posX, 118);  // nearest(117.504)
    EXPECT_EQ(w.model.Pose[2].posY, 230);  // nearest(230.148)
    EXPECT_FLOAT_EQ(w.model.Pose[2].zoom, 0.5f);
}

TEST(WorkedPlacement, RootIsTurnedWithSlotZeroNotTheView) {
    // A root part under ViewAngle 90 takes 90 + posA as its angle, but its pivot is placed with
    // slot 0's angle 0, so it stays where ViewAngle 0 puts it; its child turns about it.
    Character c(Definition({PartBlock(1, "body", {"pos = 30, 0, 0, 10"}),
                            PartBlock(2, "arm", {"parent = 1", "pos = 20, 0, 0, 0"})},
                           {}));
    c.view.ViewAngle = 90.0f;
    c.Tick();
    EXPECT_FLOAT_EQ(c.Pose(1).angle, 100.0f);
    EXPECT_EQ(c.Pose(1).posX, 30);
    EXPECT_EQ(c.Pose(1).posY, 0);
    EXPECT_EQ(c.Pose(2).posX, 27);   // 30 + 20 cos(100 k)
    EXPECT_EQ(c.Pose(2).posY, -20);  // 0 - 20 sin(100 k)
}

TEST(KeyOffsets, OwnAndParentFramesTurnAsTheFormulasSay) {
    std::int32_t x = -1;
    std::int32_t y = -1;
    TurnKeyOffset(0.0, 10, 0, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    TurnKeyOffset(90.0, 10, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -10);
    // A positive dy moves the part down on the screen at angle 0.
    TurnKeyOffset(0.0, 0, 5, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
    TurnKeyOffset(45.0, 0, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(KeyOffsets, TheNinetyDegreeTermIsNotMinusSine) {
    // With k = 0.01745f, cos((theta + 90) k) differs from -sin(theta k) enough to move a large offset:
    // at theta 0 and dy = 10000, x = 10000 cos(90 k) = 2.96, not 0.
    std::int32_t x = 0;
    std::int32_t y = 0;
    TurnKeyOffset(0.0, 0, -10000, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -10000);
}

TEST(KeyOffsets, ExtremeIntegersNeitherWrapNorOverflowSilently) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The negation of the lowest 32-bit value is formed without overflow.
    TurnKeyOffset(0.0, 0, std::numeric_limits<std::int32_t>::min(), x, y);
    EXPECT_EQ(x, 636506);
    EXPECT_EQ(y, -2147483554);
    // Turned by 45 degrees the result leaves the range: an overflow error, never a wrapped value.
    EXPECT_THROW(TurnKeyOffset(45.0, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::min(), x, y),
                 Error);
}

TEST(RotationStep, StepsWhileBelowTheLimitAndMayPassIt) {
    Character c(Definition({PartBlock(1, "body", {})}, {"part.anim[a]", "1, 10, 10, 3", ")"}));
    std::vector<float> turns;
    for (int t = 0; t < 10; ++t) {
        c.Tick();
        turns.push_back(c.Pose(1).rotAccum);
    }
    EXPECT_EQ(turns, (std::vector<float>{3, 6, 9, 12, 12, 12, 12, 12, 12, 12}));
}

TEST(RotationStep, NegativeRotationAndZeroRotation) {
    Character c(Definition({PartBlock(1, "body", {}), PartBlock(2, "arm", {})},
                           {"part.anim[a]", "1, -45, 20, 5", "2, 0, 20, 5", ")"}));
    c.Tick(20);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, -45.0f);  // nine steps of -5
    EXPECT_FLOAT_EQ(c.Pose(2).rotAccum, 0.0f);
}

TEST(RotationStep, StepOfZeroOrBelowTurnsOnEveryTick) {
    Character c(Definition({PartBlock(1, "body", {})}, {"part.anim[a]", "1, 10, 4, -2", ")"}));
    c.Tick(4);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, -8.0f);
}

TEST(RotationStep, AccumulationCarriesAcrossKeysAndLoops) {
    Character c(Definition({PartBlock(1, "body", {})}, {"part.anim[a]", "1l, 10, 2, 10", "1, 0, 1", ")"}));
    c.Tick(3);
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, 10.0f);
    c.Tick(3);  // key 1 again
    EXPECT_FLOAT_EQ(c.Pose(1).rotAccum, 20.0f);
}

// The four rotation modes on a child: parent "body" turned to 130 (ViewAngle 100 + posA 30), child
// "arm" with posA 20. The child's position follows the parent whatever the mode.
class RotationModes : public ::testing::TestWithParam<std::pair<std::string, float>> {};

TEST_P(RotationModes, ChildAngle) {
    const auto& [suffix, expected] = GetParam();
    Character c(Definition({PartBlock(1, "body", {"pos = 0, 0, 0, 30"}),
                            PartBlock(2, "arm", {"parent = 1", "pos = 20, 0, 0, 20"})},
                           {"part.anim[a]", "2, 0" + suffix + ", 5", ")"}));
    c.view.ViewAngle = 100.0f;
    c.Tick();
    EXPECT_FLOAT_EQ(c.Pose(2).angle, expected);
    EXPECT_EQ(c.Pose(2).posX, -13);  // 20 cos(130 k)
    EXPECT_EQ(c.Pose(2).posY, -15);  // -20 sin(130 k)
}

INSTANTIATE_TEST_SUITE_P(KeyApplication, RotationModes,
                         ::testing::Values(std::pair<std::string, float>{"", 150.0f},     // parent + posA
                                           std::pair<std::string, float>{"s", 130.0f},    // parent only
                                           std::pair<std::string, float>{"p", 120.0f},    // view + posA
                                           std::pair<std::string, float>{"n", 100.0f}));  // view only

TEST(KeyApplication, RectangleTestsTheOtherDimension) {
    Character c(Definition({PartBlock(1, "body", {"rect = 0, 0, 32, 32"})},
                           {"part.anim[a]", "1, 0, 1, 0, 0, 0, 0, 0, 40, 0", "1, 0, 1, 0, 0, 0, 5, 6, 0, 7",
                            "1, 0, 1, 0, 0, 0, 5, 6, 8, 9", "1, 0, 1", ")"}));
    c.Tick();
    EXPECT_EQ(c.Pose(1).rectW, 32);
    EXPECT_EQ(c.Pose(1).rectH, 0);
    c.Tick();
    EXPECT_EQ(c.Pose(1).rectX, 5);
    EXPECT_EQ(c.Pose(1).rectY, 6);
    EXPECT_EQ(c.Pose(1).rectW, 0);
    EXPECT_EQ(c.Pose(1).rectH, 32);
    c.Tick();
    EXPECT_EQ(c.Pose(1).rectW, 8);
    EXPECT_EQ(c.Pose(1).rectH, 9);
    c.Tick();
    EXPECT_EQ(c.Pose(1).rectX, 0);
    EXPECT_EQ(c.Pose(1).rectW, 32);
    EXPECT_EQ(c.Pose(1).rectH, 32);
}

TEST(KeyApplication, LayerChangeRebuildsTheDrawOrderAtOnce) {
    Character c(Definition({PartBlock(1, "body", {"layer = 1"}), PartBlock(2, "arm", {"layer = 2"})},
                           {"part.anim[a]", "1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5", "1, 0, 1", ")"}));
    EXPECT_EQ(c.model.DrawOrder[1], 1);
    c.Tick();
    EXPECT_EQ(c.Pose(1).layer, 5);
    EXPECT_EQ(c.model.DrawOrder[1], 2);
    EXPECT_EQ(c.model.DrawOrder[2], 1);
    c.Tick();  // layer 0 in the key: back to the defined layer
    EXPECT_EQ(c.Pose(1).layer, 1);
    EXPECT_EQ(c.model.DrawOrder[1], 1);
    EXPECT_EQ(c.model.DrawOrder[2], 2);
}

TEST(KeyApplication, KeyScalesMultiplyTheDefinedScaleAndTheZoom) {
    Character c(Definition({PartBlock(1, "body", {"scale = 1.5, 2"})},
                           {"part.anim[a]", "1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0", ")"}));
    c.Tick();
    EXPECT_FLOAT_EQ(c.Pose(1).scaleX, 3.0f);
    EXPECT_FLOAT_EQ(c.Pose(1).scaleY, 2.0f);  // key scale 0: none
    c.view.ViewZoom = 50;
    c.Tick();
    EXPECT_FLOAT_EQ(c.Pose(1).scaleX, 1.5f);
    EXPECT_FLOAT_EQ(c.Pose(1).scaleY, 1.0f);
}

TEST(KeyApplication, ZoomHalvesKeyAndDefinedOffsetsButNotParentPositions) {
    Character c(Definition({PartBlock(1, "body", {"pos = 40, 0, 0, 0"}),
                            PartBlock(2, "arm", {"parent = 1", "pos = 20, 0, 0, 0"})},
                           {"part.anim[a]", "2, 0, 5, 0, 10, 0", ")"}));
    c.view.ViewZoom = 50;
    c.Tick();
    EXPECT_EQ(c.Pose(1).posX, 20);
    EXPECT_EQ(c.Pose(2).posX, 20 + 5 + 10);
}

TEST(KeyApplication, OwnOffsetTurnsWithLastTicksAngle) {
    // The key turns the part by 90 degrees on its first tick; its own offset on that tick still uses
    // the angle the part had before (0), and from the next tick the new one.
    Character c(Definition({PartBlock(1, "body", {})}, {"part.anim[a]", "1, 90, 5, 90, 0, 0, 0, 0, 0, 0, 10, 0", ")"}));
    c.Tick();
    EXPECT_EQ(c.Pose(1).posX, 10);
    EXPECT_EQ(c.Pose(1).posY, 0);
    c.Tick();
    EXPECT_EQ(c.Pose(1).posX, 0);
    EXPECT_EQ(c.Pose(1).posY, -10);
}

}  // namespace
}  // namespace tev::anim

/*
 * Tests PrepareModel, which turns a filled-in CharacterModel into one ready to draw. It sorts
 * DrawOrder by layer, orders EvalOrder so parents come before children and reports parent loops,
 * converts each part's offset to radius and angle and places it through its parent, and regroups
 * each animation's keys into per-part tracks in AnimSet. The tests set model fields by hand
 * instead of reading a file, with Prepared collecting shown reports as the reader tests do. The
 * last test checks ResetParts, which restores part and pose values.
 */
#include "base/error.h"
#include "model/preparation.h"

#include <gtest/gtest.h>

#include <vector>

namespace tev::model {
namespace {

struct Prepared {
    CharacterModel model;
    ViewState view;
    ErrorReport report;
    std::vector<std::pair<int, std::string>> reports;

    Prepared() {
        report.onShow = [this](const ErrorReport& r) { reports.emplace_back(r.ErrNumber, r.ErrText[1]); };
    }
    void Prepare() { PrepareModel(model, view, report); }
};

// Copies slots 1 through count of an order array, skipping slot 0, as parts are numbered from 1.
std::vector<int> Order(const std::array<std::uint8_t, kPartSlots>& order, int count) {
    return std::vector<int>(order.begin() + 1, order.begin() + 1 + count);
}

TEST(DrawOrder, SortsByLayerThenIndex) {
    Prepared p;
    p.model.PartCount = 3;
    p.model.Part[1].layerDef = 2;
    p.model.Part[2].layerDef = 1;
    p.model.Part[3].layerDef = 2;
    p.Prepare();
    // Layers 2, 1, 2 put part 2 first, then parts 1 and 3, tied on layer, in index order.
    EXPECT_EQ(Order(p.model.DrawOrder, 3), (std::vector<int>{2, 1, 3}));
}

TEST(EvalOrder, PutsParentsBeforeChildren) {
    Prepared p;
    p.model.PartCount = 3;
    p.model.Part[2].parent = 3;
    p.model.Part[3].parent = 1;
    p.Prepare();
    // Part 1 is a root, part 3 hangs from 1 and part 2 from 3, giving 1, 3, 2.
    EXPECT_EQ(Order(p.model.EvalOrder, 3), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(p.reports.empty());
}

TEST(ParentLoops, AreReportedForEveryPartAndEvaluatedLast) {
    Prepared p;
    p.model.PartCount = 3;
    p.model.Part[1].parent = 2;
    p.model.Part[1].name = "a";
    p.model.Part[2].parent = 1;
    p.model.Part[2].name = "b";
    p.Prepare();
    ASSERT_EQ(p.reports.size(), 2u);
    EXPECT_EQ(p.reports[0].first, 1020);
    EXPECT_EQ(p.reports[1].second, "check properties of No.02 b :\"=Parent\"");
    EXPECT_EQ(p.report.ErrText[0], "Infinity loop detected");
    // Part 3, outside the loop, is evaluated first; the looped parts 1 and 2 follow in index
    // order.
    EXPECT_EQ(Order(p.model.EvalOrder, 3), (std::vector<int>{3, 1, 2}));
}

TEST(ParentLoops, APartThatIsItsOwnParentIsALoopOfOne) {
    Prepared p;
    p.model.PartCount = 1;
    p.model.Part[1].parent = 1;
    p.Prepare();
    EXPECT_EQ(p.reports.size(), 1u);
}

TEST(Placement, ConvertsOffsetsToPolarFormAndPlacesThroughTheParent) {
    Prepared p;
    p.model.PartCount = 8;
    // Offsets are in screen terms with y growing downward: (0, -45) is straight up at 90 degrees,
    // (10, 10) lies right and below at 315, and (3, 4) has radius 5.
    const std::pair<int, int> offsets[] = {{3, 4}, {0, -45}, {10, 0}, {-10, 0}, {10, 10}, {10, -10}, {-10, 10}, {-10, -10}};
    for (int i = 1; i <= 8; ++i) {
        p.model.Pose[i].posX = offsets[i - 1].first;
        p.model.Pose[i].posY = offsets[i - 1].second;
    }
    p.Prepare();
    EXPECT_FLOAT_EQ(p.model.Part[1].radius, 5.0f);
    EXPECT_FLOAT_EQ(p.model.Part[2].posAngle, 90.0f);
    EXPECT_FLOAT_EQ(p.model.Part[3].posAngle, 0.0f);
    EXPECT_FLOAT_EQ(p.model.Part[4].posAngle, 180.0f);
    EXPECT_FLOAT_EQ(p.model.Part[5].posAngle, 315.0f);
    EXPECT_FLOAT_EQ(p.model.Part[6].posAngle, 45.0f);
    EXPECT_FLOAT_EQ(p.model.Part[7].posAngle, 225.0f);
    EXPECT_FLOAT_EQ(p.model.Part[8].posAngle, 135.0f);
    // Every quadrant places the part back at its offset from the origin; for (0, -45) cos(90 x 0.01745)
    // is not exactly 0 but rounds to it.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(p.model.Pose[i].posX, offsets[i - 1].first) << i;
        EXPECT_EQ(p.model.Pose[i].posY, offsets[i - 1].second) << i;
    }
}

TEST(Placement, ChildFollowsItsParentsAngle) {
    Prepared p;
    p.model.PartCount = 2;
    p.model.Pose[1].posX = 100;
    p.model.Pose[1].posY = 50;
    p.model.Part[1].posA = 90.0f;
    p.model.Part[2].parent = 1;
    p.model.Pose[2].posX = 20;  // along +x, turned 90 degrees: straight up
    p.Prepare();
    EXPECT_FLOAT_EQ(p.model.Pose[1].angle, 90.0f);
    EXPECT_EQ(p.model.Pose[2].posX, 100);
    // The parent's pivot is at (100, 50); the 20 units along +x, turned 90 degrees, end at y = 50
    // - 20 = 30.
    EXPECT_EQ(p.model.Pose[2].posY, 30);
    EXPECT_TRUE(p.model.Pose[2].visible);
}

// Parts are placed in table order, so a parent later in the table is read where it stands then: at
// its offset as defined, not yet at its placed pivot.
TEST(Placement, AParentLaterInTheTableIsReadAtItsDefinedOffset) {
    Prepared p;
    p.model.PartCount = 2;
    p.model.Part[1].parent = 2;
    p.model.Pose[1].posX = 5;
    p.model.Part[2].parent = 0;
    p.model.Pose[2].posX = 10;
    p.model.Pose[2].posY = -7;
    p.Prepare();
    // 5 + 10 = 15 and 0 + (-7) = -7: part 2's defined offset, not any later placement, is what
    // part 1 adds to.
    EXPECT_EQ(p.model.Pose[1].posX, 15);
    EXPECT_EQ(p.model.Pose[1].posY, -7);
    EXPECT_EQ(p.model.Pose[2].posX, 10);
}

TEST(Placement, HugeOffsetsRaiseOverflowInsteadOfWrapping) {
    Prepared p;
    p.model.PartCount = 2;
    // Each offset alone fits an int32, but the child's placed x, 2147483000 + 2147483000, exceeds
    // 2147483647.
    p.model.Pose[1].posX = 2147483000;
    p.model.Part[2].parent = 1;
    p.model.Pose[2].posX = 2147483000;
    try {
        p.Prepare();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
    }
}

TEST(Tracks, RegroupKeysPerPartAndRememberTheLastLoopKey) {
    Prepared p;
    p.model.PartCount = 3;
    AnimType anim;
    for (int line = 0; line < 7; ++line) {
        KeyType key;
        if (line == 1 || line == 4 || line == 6) key.part = 3;
        key.ticks = line;
        key.loop = (line == 4) ? 1 : 0;
        anim.key.push_back(key);
    }
    anim.keyLast = 6;
    anim.scan = {{10, 50, 3, true}};
    anim.scanCount = 1;
    p.model.Anim.push_back(anim);
    p.view.ViewAngle = 33.0f;
    p.model.AnimFrame = 9;
    p.Prepare();
    ASSERT_EQ(p.model.AnimSet.size(), 1u);
    const TrackType& track = p.model.AnimSet[0].track[3];
    EXPECT_EQ(track.keyLast, 3);
    EXPECT_EQ(track.loopKey, 2);
    ASSERT_EQ(track.key.size(), 4u);
    EXPECT_EQ(track.key[0].ticks, 0);
    EXPECT_EQ(track.key[1].ticks, 1);
    EXPECT_EQ(track.key[2].ticks, 4);
    EXPECT_EQ(track.key[3].ticks, 6);
    EXPECT_EQ(track.key[2].loop, 0);
    // Part 1 has no keys of its own, so its track stops at keyLast 0.
    EXPECT_EQ(p.model.AnimSet[0].track[1].keyLast, 0);
    ASSERT_EQ(p.model.AnimSet[0].scan.size(), 1u);
    // Preparing also sets AnimFrame and ViewAngle back to 0.
    EXPECT_EQ(p.model.AnimFrame, 0);
    EXPECT_EQ(p.view.ViewAngle, 0.0f);
}

TEST(Tracks, AKeyForAMissingPartIsAnIndexErrorNamingItsLine) {
    Prepared p;
    p.model.PartCount = 2;
    AnimType anim;
    KeyType key;
    key.part = 5;
    key.line = 17;
    anim.key.push_back(key);
    p.model.Anim.push_back(anim);
    try {
        // This overload names the file, which the error quotes along with the key's line.
        PrepareModel(p.model, p.view, p.report, "chars/x.ini");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrIndexOutOfRange);
        EXPECT_NE(e.description().find("line 17"), std::string::npos);
        EXPECT_NE(e.description().find("chars/x.ini"), std::string::npos);
    }
}

TEST(Reset, RestoresTheResetValuesButKeepsSlotZeroAndTheCounts) {
    CharacterModel m;
    m.PartCount = 7;
    m.ResName = "a.bmp";
    m.Part[3].name = "x";
    m.Pose[3].scaleX = 5.0f;
    m.Pose[3].keyScaleY = 2.0f;
    // Part slots get scale 1 and keyScaleX 1 but keyScaleY 0; slot 0 keeps its constructed values,
    // and PartCount and ResName are left as they were.
    ResetParts(m);
    EXPECT_EQ(m.Part[3].name, "");
    EXPECT_EQ(m.Pose[3].scaleX, 1.0f);
    EXPECT_EQ(m.Pose[3].keyScaleX, 1.0f);
    EXPECT_EQ(m.Pose[3].keyScaleY, 0.0f);
    EXPECT_EQ(m.Pose[0].scaleX, 0.0f);
    EXPECT_EQ(m.PartCount, 7);
    EXPECT_EQ(m.ResName, "a.bmp");
}

}  // namespace
}  // namespace tev::model

/*
 * Exercises the animation-block reader. ReadKeyLine parses one key line into a KeyType, while
 * OpenAnimBlock and HandleBlockLine carry an AnimBlockState across the lines of a block until ')'
 * closes it. The cases cover every column, rotation-mode suffixes, part names in parentheses, loop
 * marks, range errors and the scan lines.
 */
#include "base/error.h"
#include "model/animation_block.h"
#include "model/text_utilities.h"

#include <gtest/gtest.h>

namespace tev::model {
namespace {

// Parts are numbered from 1, so the names sit at 1 to 3 and a key naming head resolves to part 2.
CharacterModel ModelWithParts() {
    CharacterModel m;
    m.PartCount = 3;
    m.Part[1].name = "body";
    m.Part[2].name = "head";
    m.Part[3].name = "arm";
    return m;
}

// Only the first line may open the block, and that opening line is then also handed to
// HandleBlockLine. Lines are numbered from 1, and lines after the block closes are dropped. The
// helper returns the first animation, and at() throws if none was added.
AnimType ReadBlock(CharacterModel& m, const std::vector<std::string>& lines) {
    AnimBlockState state;
    int n = 0;
    for (const auto& line : lines) {
        ++n;
        if (!state.open && n == 1) OpenAnimBlock(m, state, line);
        if (state.open) HandleBlockLine(m, state, StripComment(line), n, "test");
    }
    return m.Anim.at(0);
}

TEST(KeyLines, EveryLineOfTheBlockIsAKey) {
    CharacterModel m = ModelWithParts();
    // The line after ')' is not read, so the block holds three keys, with last index 2.
    const AnimType anim = ReadBlock(m, {"part.anim[ walk ]", "3, 90s, 10, 9", ")", "1, 5, 5"});
    EXPECT_EQ(anim.name, "walk");
    EXPECT_EQ(anim.keyLast, 2);
    ASSERT_EQ(anim.key.size(), 3u);
    EXPECT_EQ(anim.key[0].part, 0);
    EXPECT_EQ(anim.key[2].part, 0);
    const KeyType& k = anim.key[1];
    EXPECT_EQ(k.part, 3);
    EXPECT_EQ(k.rot, 90.0f);
    EXPECT_EQ(k.rotMode, 1);
    EXPECT_EQ(k.ticks, 10);
    EXPECT_EQ(k.rotStep, 9.0f);
    EXPECT_EQ(k.parentDX, 0);
    EXPECT_EQ(k.scaleY, 0.0f);
    EXPECT_EQ(k.line, 2);
}

TEST(KeyLines, ReadEveryColumn) {
    CharacterModel m;
    // Sixteen columns: the suffix n selects rotation mode 3, and the trailing 99 is matched
    // against no field.
    const KeyType k = ReadKeyLine(m, "2, -30n, 4, -7.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1.5, 0.25, 99", "t");
    EXPECT_EQ(k.part, 2);
    EXPECT_EQ(k.rot, -30.0f);
    EXPECT_EQ(k.rotMode, 3);
    EXPECT_EQ(k.ticks, 4);
    EXPECT_EQ(k.rotStep, -7.5f);
    EXPECT_EQ(k.parentDX, 1);
    EXPECT_EQ(k.parentDY, 2);
    EXPECT_EQ(k.rectX, 3);
    EXPECT_EQ(k.rectY, 4);
    EXPECT_EQ(k.rectW, 5);
    EXPECT_EQ(k.rectH, 6);
    EXPECT_EQ(k.ownDX, 7);
    EXPECT_EQ(k.ownDY, 8);
    EXPECT_EQ(k.layer, 9);
    EXPECT_EQ(k.scaleX, 1.5f);
    EXPECT_EQ(k.scaleY, 0.25f);
}

TEST(KeyLines, RotationModesAndLoopMarks) {
    CharacterModel m = ModelWithParts();
    EXPECT_EQ(ReadKeyLine(m, "2, 30p", "t").rotMode, 2);
    EXPECT_EQ(ReadKeyLine(m, "2, 30", "t").rotMode, 0);
    EXPECT_EQ(ReadKeyLine(m, "2, 30S", "t").rotMode, 1);
    EXPECT_EQ(ReadKeyLine(m, "2, 30x", "t").rotMode, 0);
    const KeyType named = ReadKeyLine(m, "(head)l, 45, 8", "t");
    EXPECT_EQ(named.part, 2);
    EXPECT_EQ(named.loop, 1);
    EXPECT_EQ(named.rot, 45.0f);
    const KeyType unknown = ReadKeyLine(m, "(tail)L, 45, 8", "t");
    EXPECT_EQ(unknown.part, 0);
    EXPECT_EQ(unknown.loop, 1);
    // Fractional part numbers round half to even, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(ReadKeyLine(m, "2.5, 0", "t").part, 2);
    EXPECT_EQ(ReadKeyLine(m, "3.5, 0", "t").part, 4);
}

TEST(KeyLines, OutOfRangeColumnsRaiseOverflow) {
    CharacterModel m;
    // The part must fit 0 to 255, and 3e9 is beyond a signed 32-bit tick count. 1e39 and 1e40
    // exceed float range in the rotation and scale Y columns. The error text carries the location
    // argument.
    for (const char* line : {"256, 0", "-1, 0", "1, 0, 3e9", "1, 1e39", "1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1e40"}) {
        try {
            ReadKeyLine(m, line, "chars/x.ini, line 3");
            ADD_FAILURE() << line;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrOverflow) << line;
            EXPECT_NE(e.description().find("line 3"), std::string::npos);
        }
    }
}

TEST(ScanLines, FillTheScanTable) {
    CharacterModel m = ModelWithParts();
    m.ResName = "12.bmp";
    const AnimType anim = ReadBlock(m, {"part.anim[x]", "scan = 10, 50, 3", "scan = 10,50,3", "scannum = 5&",
                                        "scanaxis = \"Head\"", "scanaxis = \"nobody\"", ")"});
    ASSERT_EQ(anim.scanCount, 2);
    EXPECT_EQ(anim.scan[0].from, 10);
    EXPECT_EQ(anim.scan[0].to, 50);
    EXPECT_EQ(anim.scan[0].at, 3);
    EXPECT_EQ(anim.scan[1].from, 10);
    EXPECT_EQ(anim.scan[1].to, 50);
    EXPECT_EQ(anim.scan[1].at, 3);
    // Both scan spellings give the same entry. "5&" joins 5 with the 12 of the resource name,
    // giving 512. scanaxis matches Head to part 2, and the unknown name leaves it there. Seven
    // block lines give keyLast 6.
    EXPECT_EQ(anim.scanNum, 512);
    EXPECT_EQ(anim.scanAxis, 2);
    EXPECT_EQ(anim.keyLast, 6);
}

TEST(ScanLines, ScanNumberJoinsOnlyWhenTheAmpersandTouchesIt) {
    CharacterModel m;
    m.ResName = "12.bmp";
    EXPECT_EQ(ReadBlock(m, {"part.anim[x]", "scannum = 5", ")"}).scanNum, 5);
    CharacterModel m2;
    m2.ResName = "12.bmp";
    EXPECT_EQ(ReadBlock(m2, {"part.anim[x]", "scannum = 5 &", ")"}).scanNum, 5);
    CharacterModel m3;
    // With no resource name the joined number is 50, and "99999&" beside 99999.bmp runs out of
    // range and throws.
    EXPECT_EQ(ReadBlock(m3, {"part.anim[x]", "scannum = 5&", ")"}).scanNum, 50);
    CharacterModel m4;
    m4.ResName = "99999.bmp";
    EXPECT_THROW(ReadBlock(m4, {"part.anim[x]", "scannum = 99999&", ")"}), Error);
}

}  // namespace
}  // namespace tev::model

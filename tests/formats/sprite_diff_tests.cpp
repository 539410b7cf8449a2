/*
 * Checks that CompareSprites pairs the frames of two lists by their numbers and yields one change
 * per number. It also checks that DescribeChange, SummarizeChanges and AnyDifference turn those
 * changes into a line each, a count summary and a yes-or-no answer. The frames come from a helper
 * that fixes group 1, width 2 and a palette with a distinct colour per index.
 */
#include "formats/sprite_diff.h"

#include <gtest/gtest.h>

namespace tev::formats {
namespace {

// Height is half the index count, so four indices give a 2x2 frame. Palette entry i has i in its
// first channel and zero in the others.
SpriteFrame Sprite(std::int32_t image, std::vector<std::uint8_t> indices) {
    SpriteFrame s;
    s.group = 1;
    s.image = image;
    s.width = 2;
    s.height = static_cast<int>(indices.size()) / 2;
    s.indices = std::move(indices);
    for (int i = 0; i < 256; ++i) s.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0, 0, 0};
    return s;
}

// Pixels compare as they show: index 0 is transparent whatever its colour, other indices by colour.
TEST(SpriteDiff, PixelsCompareAsTheyShow) {
    // Row 0 holds indices 0 and 3, and row 1 holds 5 and 7.
    const SpriteFrame base = Sprite(0, {0, 3, 5, 7});
    SpriteFrame zeroRecoloured = base;
    zeroRecoloured.palette[0] = {9, 9, 9, 0};
    SpriteFrame sameColourOtherIndex = base;
    sameColourOtherIndex.indices[1] = 4;
    sameColourOtherIndex.palette[4] = base.palette[3];
    SpriteFrame recoloured = base;
    // Only pixel 0,1 uses entry 5. The expected box 0,1 to 1,2 ends one past that pixel on each
    // axis.
    recoloured.palette[5].green = 1;
    SpriteFrame madeTransparent = base;
    madeTransparent.indices[3] = 0;
    const struct {
        const SpriteFrame& changed;
        std::int64_t pixels;
        const char* line;
    } cases[] = {
        {zeroRecoloured, 0, "1,0: same"},
        {sameColourOtherIndex, 0, "1,0: same"},
        {recoloured, 1, "1,0: pixels 1 in 0,1 to 1,2"},
        {madeTransparent, 1, "1,0: pixels 1 in 1,1 to 2,2"},
    };
    // Each case compares one frame with one frame, so exactly one change comes back, labelled by
    // group and image.
    for (const auto& c : cases) {
        const std::vector<SpriteFrame> before{base};
        const std::vector<SpriteFrame> after{c.changed};
        const std::vector<SpriteChange> changes = CompareSprites(before, after);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].pixels, c.pixels);
        EXPECT_EQ(DescribeChange(changes[0]), c.line);
    }
}

TEST(SpriteDiff, SizeAxisAndNumbersAndTheFirstOfTwoSameNumbersCounts) {
    SpriteFrame wider = Sprite(0, {1, 1, 1, 1});
    wider.width = 4;
    wider.height = 1;
    wider.axisX = 3;
    // Image 0 changes size and axis, image 2 exists only before, and image 3 appears twice after.
    // Only the first image 3 counts, which gives three changes, and the summary counts no changed
    // pixels.
    const std::vector<SpriteFrame> before{Sprite(0, {1, 1, 1, 1}), Sprite(2, {1, 1})};
    const std::vector<SpriteFrame> after{wider, Sprite(3, {1, 1}), Sprite(3, {2, 2})};
    const std::vector<SpriteChange> changes = CompareSprites(before, after);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(DescribeChange(changes[0]), "1,0: size 2x2 -> 4x1; axis 0,0 -> 3,0");
    EXPECT_EQ(DescribeChange(changes[1]), "1,2: removed");
    EXPECT_EQ(DescribeChange(changes[2]), "1,3: added");
    EXPECT_EQ(SummarizeChanges(changes), "3 sprites: 0 same, 3 differ (pixels 0, axis 1, size 1, added 1, removed 1)");
    EXPECT_TRUE(AnyDifference(changes));
    // A list compared with itself reports no difference.
    EXPECT_FALSE(AnyDifference(CompareSprites(before, before)));
}

}  // namespace
}  // namespace tev::formats

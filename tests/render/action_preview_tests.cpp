/*
 * Tests the action preview. GifDelays turns tick durations at 60 ticks a second into GIF
 * hundredths, carrying the rounding remainder from frame to frame. ActionPicture stands each
 * element's sprite on its axis, on one canvas large enough for all of them, and returns a
 * GifAnimation. The fixture keeps sprites in a map keyed by image number and gives ActionPicture a
 * lookup that returns null for unknown images. A missing sprite or an empty action must raise
 * kErrBadImage.
 */
#include "render/action_preview.h"

#include "base/error.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace tev::render {
namespace {

TEST(GifDelays, CarryTheRemainderSoThatTheLoopIsExactToAHundredth) {
    struct Case {
        std::vector<std::int32_t> ticks;
        std::vector<std::int32_t> delays;
    };
    // 14 ticks are 23.33 hundredths; rounding the running total gives 23 and then 47, so the
    // second frame gets 47 - 23 = 24.
    const std::vector<Case> cases = {
        {{14, 14}, {23, 24}},           // 23.33 + 23.33: 46.67 rounds to 47
        {{1, 1, 1, 1, 1, 1}, {2, 1, 2, 2, 1, 2}},  // 10 hundredths for 6 ticks, never 0 nor 10 each
        {{60}, {100}},
        {{3, -1}, {5, 100}},            // a held element shows for the hold time
        {{0, 6}, {0, 10}},
    };
    for (const Case& c : cases) {
        const std::vector<std::int32_t> delays = GifDelays(c.ticks, 60);
        EXPECT_EQ(delays, c.delays);
    }
    // Over a long action the total never drifts from the exact time.
    std::vector<std::int32_t> ticks(997);
    // Lengths cycle through 1..7, so most frames leave a fractional hundredth to carry.
    for (std::size_t i = 0; i < ticks.size(); ++i) ticks[i] = static_cast<std::int32_t>(i % 7 + 1);
    const std::int64_t total = std::accumulate(ticks.begin(), ticks.end(), std::int64_t{0});
    const std::vector<std::int32_t> delays = GifDelays(ticks, 60);
    // The expected sum is the total ticks x 100 / 60, rounded to the nearest by adding 30 first;
    // for example, 10 ticks give (1000 + 30) / 60 = 17.
    EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), std::int64_t{0}), (total * 100 + 30) / 60);
}

class ActionPictureTest : public ::testing::Test {
protected:
    // A w x h sprite filled with `index`, its axis at (ax, ay).
    void AddSprite(std::int32_t image, int w, int h, std::int32_t ax, std::int32_t ay, std::uint8_t index) {
        // operator[] creates the entry when absent, so each call adds or overwrites sprite `image`
        // of group 7 and appends an element lasting 5 ticks.
        formats::SpriteFrame& s = sprites[image];
        s.group = 7;
        s.image = image;
        s.width = w;
        s.height = h;
        s.axisX = ax;
        s.axisY = ay;
        s.indices.assign(static_cast<std::size_t>(w * h), index);
        // The third component, read back as red, is the image number, so the frames' palettes can
        // be told apart.
        s.palette[index] = {10, 20, static_cast<std::uint8_t>(image), 0};
        action.elements.push_back({7, image, 5, {}, {}});
    }
    formats::GifAnimation Picture(const ActionPictureOptions& options = {}) {
        // Matches by image number only; a null result for an unknown image makes ActionPicture
        // throw.
        return ActionPicture(action, [this](const formats::AirElement& e) -> const formats::SpriteFrame* {
            const auto found = sprites.find(e.image);
            return found == sprites.end() ? nullptr : &found->second;
        }, options);
    }
    std::map<std::int32_t, formats::SpriteFrame> sprites;
    formats::AirAction action{7, "kick", {}, 0};
};

TEST_F(ActionPictureTest, SpritesStandOnTheirAxisOnOneCanvasThatHoldsThemAll) {
    AddSprite(0, 2, 3, 1, 3, 4);   // covers x -1..1, y -3..0 around the axis
    AddSprite(1, 4, 1, 0, 1, 5);   // covers x 0..4, y -1..0
    const formats::GifAnimation gif = Picture();
    ASSERT_EQ(gif.frames.size(), 2u);
    // The union of both sprites spans x -1..4 and y -3..0, giving a 5 x 3 canvas.
    EXPECT_EQ(gif.width, 5);
    EXPECT_EQ(gif.height, 3);
    EXPECT_TRUE(gif.transparentZero);
    const std::vector<std::uint8_t> first = {4, 4, 0, 0, 0,  //
                                             4, 4, 0, 0, 0,  //
                                             4, 4, 0, 0, 0};
    const std::vector<std::uint8_t> second = {0, 0, 0, 0, 0,  //
                                              0, 0, 0, 0, 0,  //
                                              0, 5, 5, 5, 5};
    EXPECT_EQ(gif.frames[0].indices, first);
    EXPECT_EQ(gif.frames[1].indices, second);
    EXPECT_EQ(gif.frames[1].palette[5].red, 1);  // each frame keeps its sprite's palette
    EXPECT_EQ(gif.frames[0].delay + gif.frames[1].delay, 17);  // 10 ticks
}

TEST_F(ActionPictureTest, ScaleEnlargesByWholePixelsAndABackgroundFillsIndexZero) {
    AddSprite(0, 1, 1, 0, 0, 3);
    AddSprite(1, 2, 1, 1, 0, 6);
    ActionPictureOptions options;
    options.scale = 2;
    options.background = formats::PaletteEntry{1, 2, 3, 0};
    const formats::GifAnimation gif = Picture(options);
    // Unscaled, sprite 0 covers x 0..1 and sprite 1 covers x -1..1, a 2 x 1 union that doubles to
    // 4 x 2.
    EXPECT_EQ(gif.width, 4);
    EXPECT_EQ(gif.height, 2);
    EXPECT_FALSE(gif.transparentZero);
    EXPECT_EQ(gif.frames[0].indices, (std::vector<std::uint8_t>{0, 0, 3, 3, 0, 0, 3, 3}));
    EXPECT_EQ(gif.frames[0].palette[0], (formats::PaletteEntry{1, 2, 3, 0}));
    EXPECT_FALSE(formats::EncodeGif(gif).empty());
}

TEST_F(ActionPictureTest, AMissingSpriteOrNoElementIsAnErrorNamingIt) {
    const auto number = [&] {
        try {
            Picture();
        } catch (const Error& e) {
            return std::make_pair(e.number(), e.description());
        }
        return std::make_pair(0, std::string());
    };
    // With no elements at all, the call already fails with kErrBadImage.
    EXPECT_EQ(number().first, kErrBadImage);
    AddSprite(0, 1, 1, 0, 0, 3);
    // Image 9 has no sprite, so the lookup returns null and the message must name it as
    // group,image.
    action.elements.push_back({7, 9, 5, {}, {}});
    const auto [code, text] = number();
    EXPECT_EQ(code, kErrBadImage);
    EXPECT_NE(text.find("sprite 7,9"), std::string::npos) << text;
}

}  // namespace
}  // namespace tev::render

#include "formats/frame_codec.h"

#include "base/error.h"

#include <gtest/gtest.h>

#include <set>

namespace tev::formats {
namespace {

FrameImage Indexed(int width, int height) {
    FrameImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.indices.push_back(static_cast<std::uint8_t>((i * 37 + 5) % 256));
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        image.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                            static_cast<std::uint8_t>(i * 3), 0};
    }
    return image;
}

// Every codec of the table reads back the 256-colour frames it writes, over awkward widths.
TEST(FrameCodecTest, EveryCodecRoundTripsIndexedFrames) {
    ASSERT_FALSE(FrameCodecs().empty());
    for (const FrameCodec& codec : FrameCodecs()) {
        for (const int width : {1, 2, 3, 4, 5, 301}) {
            SCOPED_TRACE(std::string(codec.name) + " width " + std::to_string(width));
            const FrameImage image = Indexed(width, 3);
            const IndexedImage back = codec.decode(codec.encode(image), "frame");
            EXPECT_EQ(back.width, width);
            EXPECT_EQ(back.height, 3);
            EXPECT_EQ(back.indices, image.indices);
            EXPECT_EQ(back.palette, image.palette);
        }
    }
}

// Names and extensions are unique, each found by its name; the default takes true colour, and a codec
// that does not refuses a true-colour frame.
TEST(FrameCodecTest, TableNamesFormatsOnceAndKeepsColourModes) {
    std::set<std::string_view> names;
    std::set<std::string_view> extensions;
    for (const FrameCodec& codec : FrameCodecs()) {
        EXPECT_TRUE(names.insert(codec.name).second) << codec.name;
        EXPECT_TRUE(extensions.insert(codec.extension).second) << codec.extension;
        EXPECT_EQ(FindFrameCodec(codec.name), &codec);
        FrameImage colors;
        colors.width = 2;
        colors.height = 1;
        colors.trueColor = true;
        colors.colors = {0x00112233u, 0x00445566u};
        if (codec.takesTrueColor) {
            EXPECT_FALSE(codec.encode(colors).empty());
        } else {
            EXPECT_THROW(codec.encode(colors), Error);
        }
    }
    EXPECT_TRUE(DefaultFrameCodec().takesTrueColor);
    EXPECT_EQ(FindFrameCodec("gif"), nullptr);
    EXPECT_EQ(FrameCodecNames("|"), "bmp|pcx|png");
}

}  // namespace
}  // namespace tev::formats

#include "formats/part_image_file.h"

#include "base/error.h"
#include "formats/bmp_writer.h"
#include "formats/pcx.h"
#include "formats/png.h"

#include <gtest/gtest.h>

namespace tev::formats {
namespace {

std::string ErrorOf(const std::string& bytes) {
    try {
        DecodePartImage(bytes, "chars/p");
    } catch (const Error& e) {
        return std::to_string(e.number()) + ": " + e.description();
    }
    return "no error";
}

// One picture saved as BMP, PNG and PCX reads back as the same indices and palette, whatever the kind;
// a file of none of these kinds gets the BMP reader's message, as before other kinds were read.
TEST(PartImageFileTest, ChoosesTheReaderByTheFirstBytes) {
    FrameImage frame;
    frame.width = 5;
    frame.height = 3;
    for (int i = 0; i < 15; ++i) frame.indices.push_back(static_cast<std::uint8_t>(i * 17));
    for (std::size_t i = 0; i < 256; ++i) frame.palette[i] = {static_cast<std::uint8_t>(i), 1, static_cast<std::uint8_t>(i / 2), 0};
    for (const std::string& bytes : {EncodeBmp8(5, 3, frame.indices, frame.palette), EncodePng(frame),
                                     EncodePcx8(5, 3, frame.indices, frame.palette)}) {
        SCOPED_TRACE(bytes.substr(0, 2));
        const IndexedImage image = DecodePartImage(bytes, "chars/p");
        EXPECT_EQ(image.width, 5);
        EXPECT_EQ(image.indices, frame.indices);
        EXPECT_EQ(image.palette, frame.palette);
    }
    EXPECT_EQ(ErrorOf("GIF89a........................"),
              "321: chars/p is not a valid BMP file: it does not start with the signature \"BM\"");
}

// A PCX part image is held to the part image side, which is smaller than what frames may take.
TEST(PartImageFileTest, PcxPartImagesKeepThePartImageLimits) {
    const std::vector<std::uint8_t> row(kMaxPartImageSide + 1, 3);
    const std::string wide = EncodePcx8(kMaxPartImageSide + 1, 1, row, Palette{});
    EXPECT_EQ(DecodePcx(wide, "f").width, kMaxPartImageSide + 1);
    EXPECT_EQ(ErrorOf(wide), "321: chars/p: the image of 16385 x 1 pixels is larger than tev reads here: at most "
                             "16384 pixels on a side and 67108864 pixels in all");
}

}  // namespace
}  // namespace tev::formats

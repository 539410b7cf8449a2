/*
 * Tests the PNG reader and writer, with libpng as the independent party. WritePng asks libpng to
 * store packed rows of a chosen shape. IndexedPng fills such rows with random indices and also
 * returns the unpacked indices DecodePng should give back. WithSize rewrites the header size and
 * fixes its CRC, so oversized images need no real pixel data. Refusals are compared through
 * DecodeError as "number: text", and encoded frames are read back through libpng's simplified API
 * as RGBA.
 */
#include "formats/png.h"

#include "base/error.h"
#include "malformed_files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <map>
#include <random>

namespace tev::formats {
namespace {

// What an independent writer (libpng) is asked to store: packed rows as PNG keeps them.
struct PngShape {
    int width = 1;
    int height = 1;
    int depth = 8;
    int colourType = PNG_COLOR_TYPE_PALETTE;
    bool interlaced = false;
    // Zero leaves the colour types other than palette without a palette chunk.
    int paletteEntries = 256;
};

// libpng write callback: appends each block to the std::string set as the io pointer in WritePng.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The file libpng writes for `rows` (each row packed to the shape's depth and channels).
std::string WritePng(const PngShape& shape, std::vector<std::vector<std::uint8_t>> rows) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shape.width), static_cast<png_uint_32>(shape.height), shape.depth,
                 shape.colourType, shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (int i = 0; i < shape.paletteEntries; ++i) {
        // Entry i is (red i, green 255 - i, blue i × 7 kept to a byte), so entry 1 is (1, 254, 7).
        palette.push_back({static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7)});
    }
    // Only palette images get a palette chunk.
    if (shape.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), shape.paletteEntries);
    std::vector<png_bytep> pointers;
    // The pointers point into `rows`, a by-value parameter, so they stay valid until png_write_png
    // below has copied the data.
    for (auto& row : rows) pointers.push_back(row.data());
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Indices below 2^depth, packed from the high bits down, and the same indices one a pixel.
std::pair<std::string, std::vector<std::uint8_t>> IndexedPng(const PngShape& shape, unsigned seed) {
    std::mt19937 random(seed);
    // Bytes per packed row, rounded up: width 5 at depth 2 is (10 + 7) / 8 = 2.
    const std::size_t stride = (static_cast<std::size_t>(shape.width) * shape.depth + 7) / 8;
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(shape.height), std::vector<std::uint8_t>(stride));
    std::vector<std::uint8_t> indices;
    for (auto& row : rows) {
        for (int x = 0; x < shape.width; ++x) {
            // Every index stays below the palette size, so no case here trips the out-of-palette
            // check.
            const auto index = static_cast<std::uint8_t>(random() % static_cast<unsigned>(shape.paletteEntries));
            indices.push_back(index);
            const int bit = x * shape.depth;
            // The first pixel takes the high bits. At depth 2, x = 0 is shifted by 6, and x = 3
            // (bit 6) by 0, into the two low bits of byte 0.
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(index << (8 - shape.depth - bit % 8));
        }
    }
    return {WritePng(shape, rows), indices};
}

// The error a decode raises, as "number: text".
std::string DecodeError(const std::string& bytes) {
    try {
        DecodePng(bytes, "chars/x.png");
    } catch (const Error& e) {
        return std::to_string(e.number()) + ": " + e.description();
    }
    return "no error";
}

// The file with its header chunk saying another size, its CRC made right again.
std::string WithSize(std::string bytes, std::uint32_t width, std::uint32_t height) {
    for (int k = 0; k < 4; ++k) {
        // Width and height are big-endian at offsets 16 and 20, right after the 8-byte signature
        // and the header chunk's length and type.
        bytes[static_cast<std::size_t>(16 + k)] = static_cast<char>(width >> (24 - 8 * k));
        bytes[static_cast<std::size_t>(20 + k)] = static_cast<char>(height >> (24 - 8 * k));
    }
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is stored
    // at offsets 29 to 32.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(29 + k)] = static_cast<char>(crc >> (24 - 8 * k));
    return bytes;
}

TEST(PngTest, ReadsEveryIndexedDepthInterlacedOrNotAsTheWriterStoredIt) {
    for (const int depth : {1, 2, 4, 8}) {
        for (const bool interlaced : {false, true}) {
            for (const int width : {1, 2, 3, 5, 9, 301}) {
                SCOPED_TRACE("depth " + std::to_string(depth) + (interlaced ? " interlaced" : "") + " width " +
                             std::to_string(width));
                // The palette is capped at 200 entries, so at depth 8 entries 200 to 255 lie past
                // the palette chunk, while depth 1 keeps both of its 2 entries.
                const PngShape shape{width, 7, depth, PNG_COLOR_TYPE_PALETTE, interlaced, std::min(1 << depth, 200)};
                const auto [bytes, indices] = IndexedPng(shape, static_cast<unsigned>(width * 31 + depth));
                const IndexedImage image = DecodePng(bytes, "x.png");
                EXPECT_EQ(image.width, width);
                EXPECT_EQ(image.height, 7);
                EXPECT_EQ(image.indices, indices);
                EXPECT_EQ(image.paletteLength, shape.paletteEntries);
                // WritePng's entry 1 is red 1, green 254, blue 7, so PaletteEntry's brace order
                // starts with blue.
                EXPECT_EQ(image.palette[1], (PaletteEntry{7, 254, 1, 0}));
                EXPECT_EQ(image.palette[255], PaletteEntry{});  // past the palette chunk: black
            }
        }
    }
}

TEST(PngTest, RefusesWhatIsNotAUsableIndexedPngWithANumberedErrorNamingTheFile) {
    const std::string notIndexed = "321: chars/x.png is not an indexed PNG (its pixels are ";
    const std::string advice = "): save it as an indexed (256-colour) PNG or an 8-bit BMP";
    const auto plain = [](int colourType, int depth, int channels) {
        // Row bytes for a 2-pixel row: greyscale at 8 bits gives 2, RGBA at 16 bits gives 16.
        const std::size_t stride = static_cast<std::size_t>(2 * channels * depth / 8);
        return WritePng({2, 2, depth, colourType, false, 0}, {std::vector<std::uint8_t>(stride), std::vector<std::uint8_t>(stride)});
    };
    const std::string good = IndexedPng({4, 4, 8, PNG_COLOR_TYPE_PALETTE, false, 16}, 1).first;
    std::string badCrc = good;
    // Offset 30 falls inside the header CRC at 29 to 32, so only the checksum is wrong.
    badCrc[30] = static_cast<char>(badCrc[30] ^ 1);  // inside the header chunk's CRC
    const std::string outOfPalette =
        WritePng({2, 1, 8, PNG_COLOR_TYPE_PALETTE, false, 2}, {std::vector<std::uint8_t>{1, 5}});
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"grey", plain(PNG_COLOR_TYPE_GRAY, 8, 1), notIndexed + "greyscale" + advice},
        {"grey 16", plain(PNG_COLOR_TYPE_GRAY, 16, 1), notIndexed + "16-bit greyscale" + advice},
        {"rgb", plain(PNG_COLOR_TYPE_RGB, 8, 3), notIndexed + "RGB" + advice},
        {"rgba 16", plain(PNG_COLOR_TYPE_RGBA, 16, 4), notIndexed + "16-bit RGBA" + advice},
        {"wide", WithSize(good, 16385, 1), "321: chars/x.png: the image of 16385 x 1 pixels is too large; a part "
                                           "image has at most 16384 pixels on a side and 67108864 pixels in all"},
        {"large", WithSize(good, 8192, 8193), "321: chars/x.png: the image of 8192 x 8193 pixels is too large; a part "
                                              "image has at most 16384 pixels on a side and 67108864 pixels in all"},
        {"crc", badCrc, "321: chars/x.png is not a valid PNG file: "},
        {"cut", good.substr(0, good.size() - 20), "62: chars/x.png is not a valid PNG file: it ends early"},
        {"index past palette", outOfPalette,
         "321: chars/x.png is not a valid PNG file: the pixel at (1, 0) uses colour 5 but the palette has only 2 entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first expected.size() characters are compared, so an expectation may be a
        // prefix, as the "crc" case is.
        EXPECT_EQ(DecodeError(c.bytes).substr(0, c.expected.size()), c.expected);
    }
}

// libpng reads back what the encoder writes: all 256 palette entries, index 0 alone transparent, the
// indices; and for true colour the red, green and blue of each 0x00BBGGRR colour.
TEST(PngTest, EncodedFramesReadBackThroughAnIndependentReader) {
    FrameImage indexed;
    indexed.width = 3;
    indexed.height = 2;
    indexed.indices = {0, 1, 2, 255, 254, 0};
    for (std::size_t i = 0; i < 256; ++i) indexed.palette[i] = {static_cast<std::uint8_t>(i), 9, static_cast<std::uint8_t>(255 - i), 0};
    FrameImage rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.trueColor = true;
    rgb.colors = {0x00112233u, 0x00ABCDEFu};
    for (const FrameImage* frame : {&indexed, &rgb}) {
        // The simplified API requires the version field before begin_read.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string bytes = EncodePng(*frame);
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
        // Set after the header is read, this asks for 4 bytes per pixel whatever type was stored,
        // so indexed and true-colour files are checked alike.
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        for (std::size_t i = 0; i < static_cast<std::size_t>(frame->width * frame->height); ++i) {
            // The expected colour is 0x00BBGGRR: 0x00112233 gives red 0x33, green 0x22 and blue
            // 0x11, and indexed pixels are rebuilt into the same form from their palette entry.
            const std::uint32_t c = frame->trueColor ? frame->colors[i] : [&] {
                const PaletteEntry& e = frame->palette[frame->indices[i]];
                return static_cast<std::uint32_t>(e.red | e.green << 8 | e.blue << 16);
            }();
            // Only index 0 of an indexed frame is expected to come back transparent; true-colour
            // pixels are all opaque.
            const int alpha = !frame->trueColor && frame->indices[i] == 0 ? 0 : 255;
            EXPECT_EQ(pixels[4 * i], c & 0xFF) << i;
            EXPECT_EQ(pixels[4 * i + 1], (c >> 8) & 0xFF) << i;
            EXPECT_EQ(pixels[4 * i + 2], (c >> 16) & 0xFF) << i;
            EXPECT_EQ(pixels[4 * i + 3], alpha) << i;
        }
    }
    // An empty frame of 0 × 0 pixels must be refused, not written.
    EXPECT_THROW(EncodePng(FrameImage{}), Error);
}

}  // namespace
}  // namespace tev::formats

namespace tev::formats {
namespace {

// The broken PNG files kept in tests/data/malformed/png, each with the error it must give: refused
// with a number naming the file, never read as a picture, never a crash.
TEST(PngTest, EveryMalformedFileIsRefusedWithItsNumber) {
    // Each named file maps to the error number it must raise; only the truncated file runs out of
    // data, and the others are refused as bad images.
    const std::map<std::string, std::int32_t> expected = {
        {"bad_header_crc.png", kErrBadImage},      {"corrupt_deflate.png", kErrBadImage},
        {"grey_16_bit.png", kErrBadImage},         {"huge_dimensions.png", kErrBadImage},
        {"index_beyond_palette.png", kErrBadImage}, {"no_palette.png", kErrBadImage},
        {"rgb_colour.png", kErrBadImage},          {"truncated_data.png", kErrReadPastEnd},
        {"zero_width.png", kErrBadImage},
    };
    tev::ForEachMalformedFile<std::int32_t>(
        "png", expected, [](const std::string&, const std::string& bytes, const std::int32_t& number) {
            try {
                DecodePng(bytes, "x.png");
                ADD_FAILURE() << "read as a picture";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), number) << e.description();
                EXPECT_NE(e.description().find("x.png"), std::string::npos) << e.description();
            }
        });
}

}  // namespace
}  // namespace tev::formats

/*
 * Tests the 8-bit PCX writer and reader. Frames of pseudo-random indices and palettes are encoded
 * with EncodePcx8, checked at fixed header and trailer offsets, and decoded back with DecodePcx.
 * The same files are also written to a temporary path and read by two outside readers. A third
 * test changes one field of a good file at a time and expects the matching numbered Error, whose
 * text names the file. RandomFrame is seeded from each case's size, so a case sees the same pixels
 * on every run.
 */
#include "formats/pcx.h"
#include "render/frame_writer.h"

#include "base/error.h"
#include "base/files.h"
#include "render/image_check.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace tev::formats {
namespace {

using namespace render;

namespace fs = std::filesystem;

// A frame as EncodePcx8 takes it, with indices row by row; the zero-initialised palette only
// matters until RandomFrame fills all 256 entries.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    Palette palette{};
};

// Indices with long runs (longer than one run can hold), single bytes of 0xC0 and above, and noise.
Frame RandomFrame(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Frame f{width, height, {}, {}};
    std::uint8_t value = 0;
    for (int i = 0; i < width * height; ++i) {
        // The run value changes on about one pixel in 70, so runs usually pass the 63-pixel limit
        // of a single PCX run.
        if (random() % 70 == 0) value = static_cast<std::uint8_t>(random());
        // About one pixel in three is forced into 0xC0 to 0xFF, the range that PCX run coding
        // cannot store as a bare byte, so the encoder's escaping is exercised.
        f.indices.push_back(random() % 3 == 0 ? static_cast<std::uint8_t>(0xC0 + random() % 64) : value);
    }
    for (std::size_t i = 0; i < 256; ++i) {
        f.palette[i] = PaletteEntry{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                    static_cast<std::uint8_t>(random()), 0};
    }
    return f;
}

// Red, green and blue of each pixel through the palette, as an independent reader gives them.
std::string RgbOf(const Frame& f) {
    std::string rgb;
    // Indices look up palette entries by field name, so the brace order of PaletteEntry does not
    // matter here.
    for (const std::uint8_t i : f.indices) {
        rgb += static_cast<char>(f.palette[i].red);
        rgb += static_cast<char>(f.palette[i].green);
        rgb += static_cast<char>(f.palette[i].blue);
    }
    return rgb;
}

TEST(PcxTest, RoundTripsOverAwkwardWidthsWithTheLayoutReadersNeed) {
    // Odd widths force a padding byte at the end of each line, and 63, 64, 65 and 127 sit around
    // the run-length limit.
    for (const int width : {1, 2, 3, 4, 5, 63, 64, 65, 127, 300}) {
        for (const int height : {1, 3}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            const Frame f = RandomFrame(width, height, static_cast<unsigned>(width * 7 + height));
            const std::string bytes = EncodePcx8(width, height, f.indices, f.palette);
            EXPECT_EQ(bytes.substr(0, 4), std::string("\x0A\x05\x01\x08", 4));
            EXPECT_EQ(bytes[65], 1);
            // The little-endian bytes per line at offsets 66 and 67 are rounded up to even: width
            // 5 gives 6, width 64 gives 64.
            EXPECT_EQ(static_cast<std::uint8_t>(bytes[66]) | static_cast<std::uint8_t>(bytes[67]) << 8,
                      width + width % 2);  // even bytes per line
            // 769 bytes from the end is the 0x0C marker, followed by 256 × 3 palette bytes.
            EXPECT_EQ(bytes[bytes.size() - 769], 0x0C);
            const IndexedImage back = DecodePcx(bytes, "f.pcx");
            EXPECT_EQ(back.width, width);
            EXPECT_EQ(back.height, height);
            EXPECT_EQ(back.indices, f.indices);
            EXPECT_EQ(back.palette, f.palette);
        }
    }
}

// Pillow and netpbm, readers nobody here wrote, see the same pixels through the same palette.
TEST(PcxTest, IndependentReadersDecodeTheSamePixels) {
    // The process id in the name keeps concurrent test runs from writing the same file.
    const fs::path file = fs::temp_directory_path() / ("tev-pcx-" + std::to_string(::getpid()) + ".pcx");
    for (const int width : {1, 3, 4, 65, 300}) {
        SCOPED_TRACE(width);
        const Frame f = RandomFrame(width, 5, static_cast<unsigned>(width));
        WriteFileAtomically(file, EncodePcx8(width, 5, f.indices, f.palette), "f.pcx");
        const auto pillow = testing::CommandOutput(
            "/usr/bin/python3 -c \"import sys; from PIL import Image; "
            "sys.stdout.buffer.write(Image.open('" + file.string() + "').convert('RGB').tobytes())\"");
        ASSERT_TRUE(pillow.has_value()) << "Pillow (python3-pil, installed by tools/install_deps.sh) cannot read it";
        // EXPECT_TRUE on the comparison reports only the expression on failure, not the raw RGB
        // bytes.
        EXPECT_TRUE(*pillow == RgbOf(f));
        const auto ppm = testing::CommandOutput("pcxtoppm '" + file.string() + "' 2>/dev/null");
        ASSERT_TRUE(ppm.has_value()) << "netpbm's pcxtoppm (installed by tools/install_deps.sh) cannot read it";
        // pcxtoppm's binary PPM header; a width of 65 gives "P6\n65 5\n255\n", and the RGB bytes
        // follow it.
        const std::string header = "P6\n" + std::to_string(width) + " 5\n255\n";
        ASSERT_EQ(ppm->substr(0, header.size()), header);
        EXPECT_TRUE(ppm->substr(header.size()) == RgbOf(f));
    }
    fs::remove(file);
}

TEST(PcxTest, BrokenFilesAreRefusedWithTheirNumber) {
    // A width of 6 is even, so no line padding shifts the offsets the cases change.
    const Frame f = RandomFrame(6, 4, 1);
    const std::string good = EncodePcx8(6, 4, f.indices, f.palette);
    // Copies the good file with a single byte replaced, so each case breaks exactly one field.
    const auto with = [&good](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // "header cut" stops before the 128-byte header ends, while "pixels cut" keeps the header plus
    // two pixel bytes and then the palette trailer. Both run out of data, whereas a cut palette or
    // a changed header field is refused as a bad image.
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t number;
    } cases[] = {
        {"header cut", good.substr(0, 100), kErrReadPastEnd},
        {"palette cut", good.substr(0, good.size() - 10), kErrBadImage},
        {"not a PCX", with(0, 'B'), kErrBadImage},
        {"not RLE", with(2, 0), kErrBadImage},
        {"4 bits", with(3, 4), kErrBadImage},
        {"three planes", with(65, 3), kErrBadImage},
        {"lines shorter than the width", with(66, 2), kErrBadImage},
        {"no palette marker", with(good.size() - 769, 0), kErrBadImage},
        {"pixels cut", good.substr(0, 130) + good.substr(good.size() - 769), kErrReadPastEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecodePcx(c.bytes, "x.pcx");
            ADD_FAILURE() << "decoded";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << e.description();
            // Every refusal must name the file given to DecodePcx, not just carry the right
            // number.
            EXPECT_NE(e.description().find("x.pcx"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace tev::formats

#include "formats/bmp_reader.h"

#include "base/error.h"
#include "base/files.h"
#include "formats/bmp_writer.h"
#include "render/frame_writer.h"

#include "malformed_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <map>
#include <png.h>

namespace tev::formats {
namespace {

using namespace render;

namespace fs = std::filesystem;

// The public BMP test images in the shared folder beside the repository: an extra check on top of
// the tests below, which need nothing outside the repository.
const fs::path kSuite = fs::path(TEV_SOURCE_DIR) / ".." / "shared" / "bmpsuite";

std::string SuiteFile(const std::string& name) {
    const fs::path path = kSuite / name;
    return ReadFileBytes(path, name);
}

class BmpSuiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (fs::exists(kSuite / "g" / "pal8.bmp")) return;
        const std::string why = "the public BMP suite is not at " + kSuite.lexically_normal().string() +
                                "; only the generated and committed BMP cases ran";
        std::cerr << "SKIPPED: " << why << "\n";
        GTEST_SKIP() << why;
    }
};

// The error a decode raises, or an empty text when it succeeds.
std::string DecodeError(std::string_view bytes, const std::string& shown = "chars/x.bmp") {
    try {
        DecodeBmp(bytes, shown);
    } catch (const Error& e) {
        // Damaged files are bad images; files that end early are reads past the end.
        EXPECT_TRUE(e.number() == kErrBadImage || e.number() == kErrReadPastEnd) << e.number();
        return e.description();
    }
    return {};
}

std::string SmallBmp() {
    Palette palette{};
    palette[0] = {255, 0, 255, 0};
    palette[1] = {0, 0, 255, 0};
    return EncodeBmp8(3, 2, {0, 1, 0, 1, 1, 0}, palette);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(BmpReaderTest, ReadsIndicesAndPaletteOfAnUncompressedImage) {
    const IndexedImage image = DecodeBmp(SmallBmp(), "x.bmp");
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.paletteLength, 256);
    EXPECT_EQ(image.indices, (std::vector<std::uint8_t>{0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(image.palette[1], (PaletteEntry{0, 0, 255, 0}));
}

TEST(BmpReaderTest, TrueColourImagesAreRefusedByName) {
    // 16, 24 and 32 bits per pixel, and the embedded JPEG (4) and PNG (5) compressions with 0 bits.
    for (const auto& [bits, compression] : {std::pair{16, 0}, {24, 0}, {32, 3}, {0, 4}, {0, 5}}) {
        SCOPED_TRACE(testing::Message() << bits << " bits, compression " << compression);
        std::string bytes = SmallBmp();
        bytes[28] = static_cast<char>(bits);
        Put32(bytes, 30, static_cast<std::uint32_t>(compression));
        EXPECT_EQ(DecodeError(bytes, "chars/x.bmp"), "part image must be a 256-colour indexed bitmap: chars/x.bmp");
    }
}

TEST_F(BmpSuiteTest, TrueColourVariantsAreRefusedByName) {
    for (const char* name : {"g/rgb24.bmp", "g/rgb32.bmp", "g/rgb16.bmp", "q/rgb24jpeg.bmp", "q/rgb24png.bmp"}) {
        EXPECT_EQ(DecodeError(SuiteFile(name), name), std::string("part image must be a 256-colour indexed bitmap: ") + name);
    }
}

TEST(BmpReaderTest, DamagedHeadersAreRefusedWithTheProblemNamed) {
    const std::string good = SmallBmp();
    EXPECT_NE(DecodeError(good.substr(0, 10)).find("truncated inside its header"), std::string::npos);
    EXPECT_NE(DecodeError("XY" + good.substr(2)).find("signature"), std::string::npos);
    EXPECT_NE(DecodeError(good.substr(0, good.size() - 1)).find("file size"), std::string::npos);
    std::string bytes = good;
    Put32(bytes, 2, 0);  // zero size fields are common and accepted; the pixel data is then short
    Put32(bytes, 34, 0);
    EXPECT_NE(DecodeError(bytes.substr(0, bytes.size() - 2)).find("pixel data is truncated"), std::string::npos);
    try {
        DecodeBmp(bytes.substr(0, bytes.size() - 2), "x.bmp");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrReadPastEnd);
    }
    bytes = good;
    Put32(bytes, 18, 0xFFFFFFFFu);  // width -1
    EXPECT_NE(DecodeError(bytes).find("width -1"), std::string::npos);
    bytes = good;
    Put32(bytes, 18, 40000);
    Put32(bytes, 22, 40000);
    EXPECT_NE(DecodeError(bytes).find("too large"), std::string::npos);
    bytes = good;
    Put32(bytes, 14, 66);
    EXPECT_NE(DecodeError(bytes).find("header size 66"), std::string::npos);
    bytes = good;
    Put32(bytes, 46, 300000000);  // colours used
    EXPECT_NE(DecodeError(bytes).find("colour table"), std::string::npos);
    bytes = good;
    Put32(bytes, 10, 9);  // pixel data inside the headers
    EXPECT_NE(DecodeError(bytes).find("offset"), std::string::npos);
    EXPECT_EQ(DecodeError(good), "");
}

TEST(BmpReaderTest, IndicesBeyondAShortPaletteAreRefused) {
    std::string bytes = SmallBmp();
    Put32(bytes, 46, 1);  // only entry 0 defined, but pixels use 1
    EXPECT_NE(DecodeError(bytes).find("uses colour 1 but the colour table has only 1"), std::string::npos);
}

// An RLE8 image of 4 x 3: runs, a literal, a move and end-of-line codes.
std::string Rle8(std::string data, std::int32_t height = 3) {
    std::string bytes = EncodeBmp8(4, 3, std::vector<std::uint8_t>(12, 0), Palette{});
    bytes.resize(1078);
    Put32(bytes, 22, static_cast<std::uint32_t>(height));
    Put32(bytes, 30, 1);
    Put32(bytes, 34, static_cast<std::uint32_t>(data.size()));
    Put32(bytes, 2, static_cast<std::uint32_t>(1078 + data.size()));
    return bytes + data;
}

TEST(BmpReaderTest, DecodesRle8RunsLiteralsAndMoves) {
    using namespace std::string_literals;
    // Bottom row: a run of one 5 and the literal 7 8 6 (padded to a word), then end of line. A move
    // right 1 and up 1 reaches the top row, where a run of one 9 follows; the rest stays 0.
    const std::string data = "\x01\x05\x00\x03\x07\x08\x06\x00\x00\x00\x00\x02\x01\x01\x01\x09\x00\x01"s;
    const IndexedImage image = DecodeBmp(Rle8(data), "x.bmp");
    EXPECT_EQ(image.indices, (std::vector<std::uint8_t>{0, 9, 0, 0, 0, 0, 0, 0, 5, 7, 8, 6}));
    // A run past the end of a row, data without an end code, and a top-down RLE image are refused.
    EXPECT_NE(DecodeError(Rle8("\x05\x01\x00\x01"s)).find("past the end of a row"), std::string::npos);
    EXPECT_NE(DecodeError(Rle8("\x02\x01"s)).find("end-of-bitmap"), std::string::npos);
    EXPECT_NE(DecodeError(Rle8("\x00\x01"s, -3)).find("top-down"), std::string::npos);
}

TEST(BmpReaderTest, DecodesRle4RunsAndLiterals) {
    using namespace std::string_literals;
    // Bottom row: a run of three alternating 1 and 2, end of line; next row: the literal 3 4 5 in
    // two bytes padded to a word; the top row stays 0.
    std::string bytes = Rle8("\x03\x12\x00\x00\x00\x03\x34\x50\x00\x01"s);
    bytes[28] = 4;
    Put32(bytes, 30, 2);
    EXPECT_EQ(DecodeBmp(bytes, "x.bmp").indices, (std::vector<std::uint8_t>{0, 0, 0, 0, 3, 4, 5, 0, 1, 2, 1, 0}));
}

void Put16(std::string& bytes, std::size_t at, std::uint32_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A BMP assembled field by field, for the header layouts and bit depths the writer never makes.
// Colour-table entry i is (blue i, green 255 - i, red 3i); core headers store 3-byte entries.
struct Layout {
    std::uint32_t headerSize = 40;
    int width = 1;
    int height = 1;  // negative: rows stored top first
    int bits = 8;
    std::uint32_t coloursUsed = 0;  // the header field; core headers have none
    std::size_t tableEntries = 0;   // entries written
    std::size_t gap = 0;            // bytes between the colour table and the pixels
};

PaletteEntry TableEntry(std::size_t i) {
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(3 * i), 0};
}

std::string Assemble(const Layout& l, const std::vector<std::uint8_t>& indices) {
    const bool core = l.headerSize == 12;
    std::string header(14 + l.headerSize, '\0');
    header[0] = 'B';
    header[1] = 'M';
    Put32(header, 14, l.headerSize);
    if (core) {
        Put16(header, 18, static_cast<std::uint32_t>(l.width));
        Put16(header, 20, static_cast<std::uint32_t>(l.height));
        Put16(header, 22, 1);
        Put16(header, 24, static_cast<std::uint32_t>(l.bits));
    } else {
        Put32(header, 18, static_cast<std::uint32_t>(l.width));
        Put32(header, 22, static_cast<std::uint32_t>(l.height));
        Put16(header, 26, 1);
        Put16(header, 28, static_cast<std::uint32_t>(l.bits));
        if (l.headerSize >= 40) Put32(header, 46, l.coloursUsed);
    }
    std::string table;
    for (std::size_t i = 0; i < l.tableEntries; ++i) {
        const PaletteEntry e = TableEntry(i);
        table += {static_cast<char>(e.blue), static_cast<char>(e.green), static_cast<char>(e.red)};
        if (!core) table += '\0';
    }
    const std::size_t rows = static_cast<std::size_t>(std::abs(l.height));
    const std::size_t width = static_cast<std::size_t>(l.width);
    const std::size_t stride = (width * static_cast<std::size_t>(l.bits) + 31) / 32 * 4;
    const std::size_t perByte = 8 / static_cast<std::size_t>(l.bits);
    std::string pixels(stride * rows, '\0');
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t y = l.height < 0 ? r : rows - 1 - r;
        for (std::size_t x = 0; x < width; ++x) {
            const int shift = 8 - l.bits * static_cast<int>(x % perByte + 1);
            pixels[r * stride + x / perByte] |= static_cast<char>(indices[y * width + x] << shift);
        }
    }
    Put32(header, 10, static_cast<std::uint32_t>(header.size() + table.size() + l.gap));
    std::string bytes = header + table + std::string(l.gap, '\x7F') + pixels;
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// Every header the reader knows, every indexed bit depth, rows bottom or top first, awkward widths,
// full, counted and short colour tables and a gap before the pixels: the image read is the image
// stored.
TEST(BmpReaderTest, EveryHeaderLayoutAndBitDepthReadsBackTheStoredImage) {
    enum Table { kFull, kCounted, kGap };
    for (const std::uint32_t headerSize : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        for (const int bits : {1, 2, 4, 8}) {
            for (const int width : {1, 3, 5, 9}) {
                for (const bool topDown : {false, true}) {
                    for (const Table table : {kFull, kCounted, kGap}) {
                        const bool core = headerSize == 12;
                        if (core && (topDown || table != kFull)) continue;
                        if (headerSize < 40 && table == kCounted) continue;
                        SCOPED_TRACE(testing::Message() << "header " << headerSize << ", " << bits << " bits, width "
                                                        << width << (topDown ? ", top-down" : "") << ", table " << table);
                        const std::size_t full = std::size_t{1} << bits;
                        const std::size_t entries = table == kCounted ? std::max<std::size_t>(1, full / 2 + 1) : full;
                        Layout l{headerSize, width, topDown ? -3 : 3, bits, 0, entries, table == kGap ? 6u : 0u};
                        if (table == kCounted) l.coloursUsed = static_cast<std::uint32_t>(entries);
                        std::vector<std::uint8_t> stored(static_cast<std::size_t>(width) * 3);
                        for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<std::uint8_t>((i * 5 + 1) % entries);

                        const IndexedImage image = DecodeBmp(Assemble(l, stored), "x.bmp");
                        EXPECT_EQ(image.width, width);
                        EXPECT_EQ(image.height, 3);
                        EXPECT_EQ(image.bitsPerPixel, bits);
                        EXPECT_EQ(image.indices, stored);
                        ASSERT_EQ(image.paletteLength, static_cast<int>(entries));
                        for (std::size_t i = 0; i < entries; ++i) EXPECT_EQ(image.palette[i], TableEntry(i)) << i;
                    }
                }
            }
        }
    }
}

// The number and text of the error a decode raises; number 0 when it succeeds.
std::pair<std::int32_t, std::string> DecodeFailure(std::string_view bytes) {
    try {
        DecodeBmp(bytes, "x.bmp");
    } catch (const Error& e) {
        return {e.number(), e.description()};
    }
    return {0, {}};
}

TEST(BmpReaderTest, EachHeaderFieldIsChecked) {
    struct Case {
        const char* problem;
        std::size_t at;
        std::uint32_t value;
        std::int32_t number;
    };
    const Case cases[] = {
        {"the plane count is 2, not 1", 26, 2, kErrBadImage},
        {"the bit count 3 is not valid", 28, 3, kErrBadImage},
        {"the compression 3 is not supported", 30, 3, kErrBadImage},
        {"the compression 2 does not fit 8 bits per pixel", 30, 2, kErrBadImage},
        {"the height is 0", 22, 0, kErrBadImage},
        {"the pixel densities -1 x 0 per metre are not plausible", 38, 0xFFFFFFFFu, kErrBadImage},
        {"the pixel densities 0 x 1000001 per metre are not plausible", 42, 1000001, kErrBadImage},
        {"the image size field gives 1000 bytes but only 8 follow", 34, 1000, kErrBadImage},
        {"the pixel data offset 1086 lies outside", 10, 1086, kErrBadImage},
    };
    const std::string good = SmallBmp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        std::string bytes = good;
        Put32(bytes, c.at, c.value);
        const auto [number, text] = DecodeFailure(bytes);
        EXPECT_EQ(number, c.number);
        EXPECT_NE(text.find(std::string("x.bmp is not a valid BMP file: ") + c.problem), std::string::npos) << text;
    }
    // At the density limit the header is still plausible.
    std::string bytes = good;
    Put32(bytes, 38, 1000000);
    EXPECT_EQ(DecodeFailure(bytes).first, 0);
    // A table that the pixel data offset leaves no room for.
    bytes = good;
    Put32(bytes, 10, 54);
    Put32(bytes, 46, 0);
    EXPECT_EQ(DecodeFailure(bytes).second, "x.bmp is not a valid BMP file: it has no colour table");
}

// Broken files kept in tests/data/malformed/bmp, cut down from fuzzing and hand mutation of valid
// files: each is refused with the number given here, or read (0). Every file there is listed.
TEST(BmpReaderTest, MalformedFilesAreRefusedWithTheirNumberOrRead) {
    const std::map<std::string, std::int32_t> expected = {
        {"bad_signature.bmp", kErrBadImage},
        {"bit_count_3.bmp", kErrBadImage},
        {"colour_count_overlaps_pixels.bmp", kErrBadImage},
        {"data_offset_inside_header.bmp", kErrBadImage},
        {"file_size_beyond_end.bmp", kErrReadPastEnd},
        {"huge_rle_image.bmp", kErrBadImage},
        {"index_beyond_colour_table.bmp", kErrBadImage},
        {"jpeg_compression.bmp", kErrBadImage},
        {"negative_width.bmp", kErrBadImage},
        {"no_colour_table.bmp", kErrBadImage},
        {"one_bit_one_pixel.bmp", 0},
        {"rle4_odd_literal_and_early_end.bmp", 0},
        {"rle4_top_down.bmp", kErrBadImage},
        {"rle8_move_leaves_image.bmp", kErrBadImage},
        {"rle8_run_past_row.bmp", kErrBadImage},
        {"rle8_size_past_end.bmp", kErrReadPastEnd},
        {"rle8_without_end_code.bmp", kErrBadImage},
        {"true_colour_24.bmp", kErrBadImage},
        {"truncated_bitmap_header.bmp", kErrReadPastEnd},
        {"truncated_file_header.bmp", kErrReadPastEnd},
        {"truncated_pixels.bmp", kErrReadPastEnd},
        {"unknown_header_size.bmp", kErrBadImage},
        {"zero_height.bmp", kErrBadImage},
        {"zero_planes.bmp", kErrBadImage},
    };
    tev::ForEachMalformedFile<std::int32_t>(
        "bmp", expected, [](const std::string&, const std::string& bytes, const std::int32_t& expectedNumber) {
            const auto [number, text] = DecodeFailure(bytes);
            EXPECT_EQ(number, expectedNumber) << text;
            if (number != 0) {
                EXPECT_NE(text.find("x.bmp"), std::string::npos) << "the file is not named";
            }
        });
}

TEST_F(BmpSuiteTest, EveryGoodIndexedVariantDecodesToTheSamePicture) {
    const IndexedImage reference = DecodeBmp(SuiteFile("g/pal8.bmp"), "pal8.bmp");
    EXPECT_EQ(reference.width, 127);
    EXPECT_EQ(reference.height, 64);
    EXPECT_EQ(reference.paletteLength, 252);
    const auto colours = [](const IndexedImage& image) {
        std::vector<PaletteEntry> out;
        for (const std::uint8_t i : image.indices) {
            PaletteEntry e = image.palette[i];
            e.reserved = 0;
            out.push_back(e);
        }
        return out;
    };
    const auto expected = colours(reference);
    for (const char* name : {"g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp", "g/pal8v4.bmp",
                             "g/pal8v5.bmp", "g/pal8nonsquare.bmp", "q/pal8os2v2.bmp", "q/pal8os2sp.bmp",
                             "q/pal8offs.bmp", "q/pal8oversizepal.bmp"}) {
        SCOPED_TRACE(name);
        const IndexedImage image = DecodeBmp(SuiteFile(name), name);
        if (std::string(name) == "g/pal8nonsquare.bmp") continue;  // decodes; other proportions
        EXPECT_EQ(colours(image), expected);
    }
    for (const char* name : {"g/pal1.bmp", "g/pal1bg.bmp", "g/pal1wb.bmp", "g/pal4.bmp", "g/pal4gs.bmp",
                             "g/pal4rle.bmp", "g/pal8gs.bmp", "g/pal8w124.bmp", "g/pal8w125.bmp", "g/pal8w126.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(DecodeBmp(SuiteFile(name), name));
    }
}

TEST_F(BmpSuiteTest, EveryBadFileIsRefusedWithoutACrash) {
    for (const auto& entry : fs::directory_iterator(kSuite / "b")) {
        const std::string name = "b/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string error = DecodeError(SuiteFile(name), name);
        EXPECT_NE(error, "");
        EXPECT_NE(error.find(name), std::string::npos);
    }
    // Questionable files are read or refused, never more.
    for (const auto& entry : fs::directory_iterator(kSuite / "q")) {
        const std::string name = "q/" + entry.path().filename().string();
        DecodeError(SuiteFile(name), name);
    }
}

// A reference rendering of the suite as colours (blue, green, red), top row first; width 0 when the
// file cannot be read.
struct Rendering {
    int width = 0;
    int height = 0;
    std::vector<PaletteEntry> pixels;
};

Rendering ReadPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return {};
    png.format = PNG_FORMAT_BGR;
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, buffer.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    Rendering r;
    r.width = static_cast<int>(png.width);
    r.height = static_cast<int>(png.height);
    for (std::size_t i = 0; i + 2 < buffer.size(); i += 3) r.pixels.push_back({buffer[i], buffer[i + 1], buffer[i + 2], 0});
    return r;
}

// The decoded colours of an indexed image: palette[index] for every pixel, top row first.
std::vector<PaletteEntry> DecodedColours(const IndexedImage& image) {
    std::vector<PaletteEntry> out;
    out.reserve(image.indices.size());
    for (const std::uint8_t i : image.indices) {
        PaletteEntry e = image.palette[i];
        e.reserved = 0;
        out.push_back(e);
    }
    return out;
}

std::vector<std::string> SuiteNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kSuite / folder)) {
        if (entry.path().extension() == ".bmp") names.push_back(folder + "/" + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsIndexedName(const std::string& name) {
    const std::string file = fs::path(name).filename().string();
    return file.rfind("pal", 0) == 0;
}

TEST_F(BmpSuiteTest, IndexedGoodImagesMatchTheirReferenceRenderings) {
    const IndexedImage pal8 = DecodeBmp(SuiteFile("g/pal8.bmp"), "g/pal8.bmp");
    int compared = 0;
    for (const std::string& name : SuiteNames("g")) {
        if (!IsIndexedName(name)) continue;
        SCOPED_TRACE(name);
        IndexedImage image;
        ASSERT_NO_THROW(image = DecodeBmp(SuiteFile(name), name));
        const std::string stem = fs::path(name).stem().string();
        const Rendering reference = ReadPng(kSuite / "ref" / (stem + ".png"));
        if (reference.width > 0) {
            ASSERT_EQ(image.width, reference.width);
            ASSERT_EQ(image.height, reference.height);
            EXPECT_TRUE(DecodedColours(image) == reference.pixels) << "colours differ from ref/" << stem << ".png";
            ++compared;
        }
        // Every 8-bit variant of the standard picture in colour is that picture.
        if (stem.rfind("pal8", 0) == 0 && image.width == pal8.width && image.height == pal8.height &&
            stem != "pal8gs") {
            EXPECT_TRUE(DecodedColours(image) == DecodedColours(pal8)) << "not the same picture as g/pal8.bmp";
        }
    }
    // Questionable indexed files that are read must show their reference too; pixels that a cut
    // compressed image leaves undefined are index 0, as in the "-0" renderings.
    for (const std::string& name : SuiteNames("q")) {
        if (!IsIndexedName(name)) continue;
        SCOPED_TRACE(name);
        IndexedImage image;
        try {
            image = DecodeBmp(SuiteFile(name), name);
        } catch (const Error&) {
            continue;
        }
        const std::string stem = fs::path(name).stem().string();
        Rendering reference = ReadPng(kSuite / "ref" / (stem + "-0.png"));
        if (reference.width == 0) reference = ReadPng(kSuite / "ref" / (stem + ".png"));
        if (reference.width == 0) continue;
        ASSERT_EQ(image.width, reference.width);
        ASSERT_EQ(image.height, reference.height);
        EXPECT_TRUE(DecodedColours(image) == reference.pixels) << "colours differ from the reference";
        ++compared;
    }
    std::cout << "bmpsuite: " << compared << " indexed images agree with their reference renderings\n";

    const Rendering reference = ReadPng(kSuite / "ref" / "pal8.png");
    ASSERT_GT(reference.width, 0) << "ref/pal8.png cannot be read";
    EXPECT_TRUE(DecodedColours(pal8) == reference.pixels);
    EXPECT_GE(compared, 8);
}

TEST_F(BmpSuiteTest, TrueColourGoodImagesAreRefusedAsNotIndexed) {
    int refused = 0;
    for (const std::string& name : SuiteNames("g")) {
        if (IsIndexedName(name)) continue;
        SCOPED_TRACE(name);
        try {
            DecodeBmp(SuiteFile(name), name);
            ADD_FAILURE() << "read as an indexed image";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadImage);
            EXPECT_EQ(e.description(), "part image must be a 256-colour indexed bitmap: " + name);
            ++refused;
        }
    }
    EXPECT_GE(refused, 9);
}

// Reads every file of the suite and counts per folder what was read and what refused; a crash or a
// sanitizer report ends the test program. Bad files are all refused with the file and the problem
// named; questionable files may go either way.
TEST_F(BmpSuiteTest, EveryFileIsReadOrRefusedAndBadFilesAreRefused) {
    for (const std::string folder : {"g", "q", "b"}) {
        int read = 0;
        int refused = 0;
        for (const std::string& name : SuiteNames(folder)) {
            SCOPED_TRACE(name);
            try {
                const IndexedImage image = DecodeBmp(SuiteFile(name), name);
                EXPECT_EQ(image.indices.size(), static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
                EXPECT_LE(image.paletteLength, 256);
                ++read;
            } catch (const Error& e) {
                EXPECT_TRUE(e.number() == kErrBadImage || e.number() == kErrReadPastEnd) << e.number();
                const std::string prefix = name + " is not a valid BMP file: ";
                if (e.description().rfind(prefix, 0) == 0) {
                    EXPECT_GT(e.description().size(), prefix.size() + 5) << "the problem is not named";
                } else {
                    EXPECT_EQ(e.description(), "part image must be a 256-colour indexed bitmap: " + name);
                }
                ++refused;
            }
        }
        std::cout << "bmpsuite " << folder << "/: " << read << " read, " << refused << " refused, 0 crashed\n";
        if (folder == "b") {
            EXPECT_EQ(read, 0);
        }
        EXPECT_GT(read + refused, 0);
    }
}

// The reader's limits: sides up to 16384 pixels, at most 2^26 pixels, at most 256 colour-table
// entries, and a file size field no larger than the file. A compressed image reaches the limits with
// a few bytes, so they are what bounds the memory a hostile file can claim.
TEST(BmpReaderTest, TheSizeLimitsHoldExactlyAtTheirEdges) {
    using namespace std::string_literals;
    const auto sized = [](std::uint32_t width, std::int32_t height) {
        std::string bytes = Rle8("\x00\x01"s);
        Put32(bytes, 18, width);
        Put32(bytes, 22, static_cast<std::uint32_t>(height));
        return bytes;
    };
    EXPECT_EQ(DecodeBmp(sized(16384, 4096), "x.bmp").indices.size(), std::size_t{1} << 26);
    EXPECT_EQ(DecodeBmp(sized(1, 16384), "x.bmp").indices.size(), std::size_t{16384});
    // 1,080 bytes that declare 8192 x 8192 pixels, all left at index 0 by an early end of bitmap.
    EXPECT_EQ(sized(8192, 8192).size(), 1080u);
    EXPECT_EQ(DecodeBmp(sized(8192, 8192), "x.bmp").indices.size(), std::size_t{1} << 26);
    for (const auto& [width, height] : {std::pair{16385u, 1}, {1u, 16385}, {8192u, 8193}, {16384u, 4097}}) {
        const std::string text = DecodeError(sized(width, height));
        EXPECT_NE(text.find("too large; a part image has at most 16384 pixels on a side and 67108864 pixels"),
                  std::string::npos) << text;
    }
    EXPECT_NE(DecodeError(sized(0x80000000u, 1)).find("not positive"), std::string::npos);

    // A colour count beyond 256 is cut to the 256 entries an 8-bit index can reach.
    std::string bytes = SmallBmp();
    Put32(bytes, 46, 257);
    bytes.insert(54 + 1024, 4, '\0');
    Put32(bytes, 10, 54 + 1028);
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(DecodeBmp(bytes, "x.bmp").paletteLength, 256);
    // The size field may not claim more than the file holds.
    bytes = SmallBmp();
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size() + 1));
    EXPECT_NE(DecodeError(bytes).find("file size"), std::string::npos);
}

}  // namespace
}  // namespace tev::formats

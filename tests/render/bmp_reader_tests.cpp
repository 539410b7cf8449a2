#include "render/bmp_reader.h"

#include "base/error.h"
#include "base/files.h"
#include "render/bmp_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tev::render {
namespace {

namespace fs = std::filesystem;

// The public BMP test images shared with the project.
const fs::path kSuite = fs::path(TEV_SOURCE_DIR) / ".." / "shared" / "bmpsuite";

std::string SuiteFile(const std::string& name) {
    const fs::path path = kSuite / name;
    return ReadFileBytes(path, name);
}

bool HaveSuite() { return fs::exists(kSuite / "g" / "pal8.bmp"); }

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
    std::string bytes = SmallBmp();
    bytes[28] = 24;
    EXPECT_EQ(DecodeError(bytes, "chars/x.bmp"), "part image must be a 256-colour indexed bitmap: chars/x.bmp");
    if (!HaveSuite()) GTEST_SKIP() << "the BMP suite is not there";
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

TEST(BmpSuiteTest, EveryGoodIndexedVariantDecodesToTheSamePicture) {
    if (!HaveSuite()) GTEST_SKIP() << "the BMP suite is not there";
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

TEST(BmpSuiteTest, EveryBadFileIsRefusedWithoutACrash) {
    if (!HaveSuite()) GTEST_SKIP() << "the BMP suite is not there";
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

}  // namespace
}  // namespace tev::render

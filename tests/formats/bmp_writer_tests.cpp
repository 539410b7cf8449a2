/*
 * Tests the BMP writers end to end: 8-bit files whose palette indices are matched to the colours,
 * 24-bit true colour files, and 8-bit files that carry a fixed system palette. Each fixture test
 * writes into its own temporary folder, which SetUp creates and TearDown deletes. The test then
 * reads the bytes back and checks header fields at fixed little-endian offsets through U32, along
 * with row order and zero padding. Pictures also round-trip through DecodeBmp or ReadBmpFile, and
 * are cross-checked with ImageMagick's identify when Identify finds it. Plain tests cover the
 * palette-matching rules, the layout of the system palette, and nearest-colour lookup.
 */
#include "formats/bmp_writer.h"
#include "render/frame_writer.h"

#include "base/error.h"
#include "base/files.h"
#include "render/image_check.h"
#include "render/part_image.h"

#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

namespace tev::formats {
namespace {

using namespace render;

namespace fs = std::filesystem;
using testing::Identify;

// Assembles a little-endian 32-bit value from the four bytes starting at at, so at + 3 must lie
// inside b. Each char goes through unsigned char first, so a byte of 0x80 or more cannot
// sign-extend into the higher bits. For example, bytes 36 04 00 00 give 0x436, which is 1078.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

class BmpWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so concurrent runs and different
        // tests never share a folder. Removing it first clears anything left by an earlier run
        // that died before TearDown.
        root = fs::temp_directory_path() /
               ("tev-bmpw-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner permissions are restored before removal because one test leaves root read-only,
        // which would stop remove_all. The error_code overloads keep TearDown from throwing.
        fs::permissions(root, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    fs::path root;
};

// A picture whose pixels are palette colours chosen by position, and that palette.
Palette TestPalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        // Entry i has red i, green 255 - i and blue i * 7 mod 256, so every entry differs from
        // every other in red. A colour taken from this palette therefore matches exactly one index
        // when written back.
        p[static_cast<std::size_t>(i)] = PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                                      static_cast<std::uint8_t>((i * 7) & 0xFF), 0};
    }
    return p;
}

Picture PatternPicture(int w, int h, const Palette& palette) {
    Picture pic(w, h);
    for (int y = 0; y < h; ++y) {
        // Each pixel takes the colour of index (3x + 5y) mod 256; for example x = 2, y = 1 picks
        // entry 11. Neighbouring rows and columns therefore differ, so a swapped row order shows
        // up.
        for (int x = 0; x < w; ++x) pic.Row(y)[x] = EntryColor(palette[static_cast<std::size_t>((x * 3 + y * 5) % 256)]);
    }
    return pic;
}

TEST_F(BmpWriterTest, HeadersAndRowPaddingForAwkwardWidthsRoundTrip) {
    const Palette palette = TestPalette();
    // Widths 1 to 5 cover every remainder modulo 4. Width 301 leaves a remainder of 1 in a wide
    // row.
    for (const int w : {1, 2, 3, 4, 5, 301}) {
        SCOPED_TRACE(w);
        const int h = 3;
        const Picture pic = PatternPicture(w, h, palette);
        const fs::path file = root / ("w" + std::to_string(w) + ".bmp");
        WriteBmpMatched(pic, palette, file, "w.bmp");
        const std::string b = ReadFileBytes(file, "w.bmp");
        // Rows are padded to a multiple of four bytes. Width 5 gives (4 - 1) % 4 = 3 pad bytes,
        // and width 4 gives (4 - 0) % 4 = 0, since the outer % 4 turns a full 4 back into 0.
        const std::uint32_t pad = static_cast<std::uint32_t>((4 - w % 4) % 4);
        // One byte per pixel plus padding, for every row; width 301 gives (301 + 3) * 3 = 912.
        const std::uint32_t imageSize = (static_cast<std::uint32_t>(w) + pad) * h;
        EXPECT_EQ(b.substr(0, 2), "BM");
        // 1078 is the 14-byte file header, plus the 40-byte info header, plus 256 four-byte
        // palette entries; it is also the pixel offset checked below.
        EXPECT_EQ(U32(b, 2), imageSize + 1078);
        EXPECT_EQ(b.size(), imageSize + 1078);
        EXPECT_EQ(U32(b, 6), 0u);
        EXPECT_EQ(U32(b, 10), 1078u);
        EXPECT_EQ(U32(b, 14), 40u);
        EXPECT_EQ(U32(b, 18), static_cast<std::uint32_t>(w));
        EXPECT_EQ(U32(b, 22), static_cast<std::uint32_t>(h));
        EXPECT_EQ(U32(b, 26), 1u | 8u << 16);  // one plane, eight bits
        EXPECT_EQ(U32(b, 30), 0u);
        EXPECT_EQ(U32(b, 34), imageSize);
        // Offsets 38 to 53 hold the two resolution fields and the two colour-count fields, all
        // expected to be zero.
        for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32(b, at), 0u);
        // Padding bytes are zero and the bottom row comes first.
        for (int row = 0; row < h; ++row) {
            for (std::uint32_t k = 0; k < pad; ++k) {
                // Row r of the stored data starts at 1078 + (w + pad) * r. Its pad bytes follow
                // its w pixel bytes.
                EXPECT_EQ(b[1078 + (static_cast<std::size_t>(w) + pad) * row + w + k], '\0');
            }
        }
        // The first stored byte is the bottom row's first pixel (x = 0, y = h - 1). With h = 3 its
        // index is (0 + 2 * 5) % 256 = 10.
        EXPECT_EQ(static_cast<unsigned char>(b[1078]), static_cast<unsigned>((0 * 3 + (h - 1) * 5) % 256));
        // Our reader gives back every index and colour.
        const IndexedImage back = DecodeBmp(b, "w.bmp");
        ASSERT_EQ(back.width, w);
        for (int y = 0; y < h; ++y) {
            // Colours are compared through the decoded palette rather than the raw indices, so the
            // check holds whichever index the writer chose for a colour.
            for (int x = 0; x < w; ++x) EXPECT_EQ(EntryColor(back.palette[back.At(x, y)]), pic.Row(y)[x]);
        }
        // Identify returns nothing when the tool cannot be run. The cross-check is then skipped,
        // while the byte checks above still apply.
        if (auto seen = Identify(file)) {
            EXPECT_EQ(*seen, std::to_string(w) + " " + std::to_string(h) + " 8");
        }
    }
    // The skip comes after the loop, so every byte-level expectation has already run; it only
    // marks the missing cross-check.
    if (!Identify(root / "w1.bmp")) GTEST_SKIP() << "ImageMagick's identify is not installed; files not cross-checked";
}

TEST_F(BmpWriterTest, TrueColourFilesAreBottomUpWithPaddedRows) {
    for (const int w : {1, 2, 3, 4, 5, 301}) {
        SCOPED_TRACE(w);
        // The whole picture is filled with 0x112233, then one top-left pixel is set to 0x0000FF.
        // The stored bytes checked below show that red sits in the low byte of a colour value.
        Picture pic(w, 2, 0x112233u);
        pic.Row(0)[0] = 0x0000FFu;  // red, top-left
        const fs::path file = root / ("t" + std::to_string(w) + ".bmp");
        WriteBmpTrueColor(pic, file, "t.bmp");
        const std::string b = ReadFileBytes(file, "t.bmp");
        // Three bytes per pixel, rounded up to four; width 5 gives (15 + 3) / 4 * 4 = 16, and
        // width 1 gives 4.
        const std::size_t stride = (3 * static_cast<std::size_t>(w) + 3) / 4 * 4;
        // 54 is the two headers alone, since 24-bit files carry no palette.
        EXPECT_EQ(b.size(), 54 + 2 * stride);
        EXPECT_EQ(U32(b, 2), b.size());
        EXPECT_EQ(U32(b, 10), 54u);
        EXPECT_EQ(U32(b, 26), 1u | 24u << 16);
        EXPECT_EQ(U32(b, 34), 2 * stride);
        // Bottom row first: the red pixel starts the second stored row, in blue-green-red order.
        EXPECT_EQ(b.substr(54, 3), std::string("\x11\x22\x33", 3));
        EXPECT_EQ(b.substr(54 + stride, 3), std::string("\x00\x00\xFF", 3));
        // The padding after the first stored row's 3w pixel bytes must be zero.
        for (std::size_t k = 3 * static_cast<std::size_t>(w); k < stride; ++k) EXPECT_EQ(b[54 + k], '\0');
        if (auto seen = Identify(file)) {
            EXPECT_EQ(*seen, std::to_string(w) + " 2 8");
        }
    }
}

TEST(PaletteMatchTest, ExactFirstThenTheSmallestXorToleranceLowestIndexFirst) {
    Palette p{};
    // Every entry starts as 1, 1, 1, so only the planted entries are close to the colours asked
    // for. Entry 0 keeps this value until it is changed further down.
    for (auto& e : p) e = PaletteEntry{1, 1, 1, 0};
    p[5] = PaletteEntry{0x10, 0x20, 0xA8, 0};
    p[9] = PaletteEntry{0x10, 0x20, 0xAB, 0};
    p[7] = PaletteEntry{0x10, 0x20, 0xA8, 0};  // same colour as 5: 5 wins
    // An exact match wins even over a lower index that lies within tolerance; here entry 5 differs
    // from 0x1020AB by A8 ^ AB = 3.
    EXPECT_EQ(MatchPaletteIndex(0x1020ABu, p), 9);  // exact beats a lower index at tolerance 3
    EXPECT_EQ(MatchPaletteIndex(0x1020A8u, p), 5);
    EXPECT_EQ(MatchPaletteIndex(0x1020A9u, p), 5);  // A9 ^ A8 = 1 beats A9 ^ AB = 2
    EXPECT_EQ(MatchPaletteIndex(0x1020AAu, p), 9);  // AA ^ AB = 1 beats AA ^ A8 = 2
    EXPECT_EQ(MatchPaletteIndex(0x1020B0u, p), 0);  // B0 ^ A8 = 0x18 and B0 ^ AB are beyond 8
    p[0] = PaletteEntry{0, 0, 0, 0};
    EXPECT_EQ(MatchPaletteIndex(0x808080u, p), 0);  // nothing within 8
    // Against entry 0 (0, 0, 0) the XOR is 9 in each channel, beyond 8. Against entry 1 (1, 1, 1)
    // it is 8, so entry 1 is the lowest index within tolerance.
    EXPECT_EQ(MatchPaletteIndex(0x090909u, p), 1);  // 9 ^ 0 = 9 is beyond 8, 9 ^ 1 = 8 is within
}

TEST(SystemPaletteTest, StaticColoursCubeAndGreysAndNearestColour) {
    // The layout checked here is: static colours in 0 to 9 and 246 to 255, a 6 by 6 by 6 colour
    // cube in 10 to 225, and a 20-step grey ramp in 226 to 245.
    const Palette& p = SystemPalette();
    // Known static colours, the first and last of each half among them.
    const std::pair<int, Color> statics[] = {{0, 0x000000u},   {1, 0x000080u},   {7, 0xC0C0C0u},   {8, 0xC0DCC0u},
                                             {9, 0xF0CAA6u},   {246, 0xF0FBFFu}, {247, 0xA4A0A0u}, {249, 0x0000FFu},
                                             {250, 0x00FF00u}, {254, 0xFFFF00u}, {255, 0xFFFFFFu}};
    for (const auto& [index, colour] : statics) EXPECT_EQ(EntryColor(p[static_cast<std::size_t>(index)]), colour) << index;
    // The cube and the grey ramp, derived entry by entry.
    for (int i = 10; i < 246; ++i) {
        Color expected = 0;
        if (i < 226) {
            const int k = i - 10;
            // With k = i - 10, the low byte steps fastest. For example, i = 53 gives k = 43, so
            // the low byte is 43 % 6 = 1, the middle byte is 43 / 6 % 6 = 1 and the high byte is
            // 43 / 36 = 1. Each channel is then 51, which gives 0x333333.
            expected = static_cast<Color>(51 * (k % 6) | 51 * (k / 6 % 6) << 8 | 51 * (k / 36) << 16);
        } else {
            // The ramp level is round(255 * (i - 225) / 21). Entry 226 gives 12.14, which rounds
            // to 12 (0x0C); entry 245 gives 242.86, which rounds to 243 (0xF3).
            const auto level = static_cast<Color>(std::lround(255.0 * (i - 225) / 21.0));
            expected = level * 0x010101u;
        }
        EXPECT_EQ(EntryColor(p[static_cast<std::size_t>(i)]), expected) << i;
        EXPECT_EQ(p[static_cast<std::size_t>(i)].reserved, 0) << i;
    }
    EXPECT_EQ(EntryColor(p[226]), 0x0C0C0Cu);  // the ramp runs from 12
    EXPECT_EQ(EntryColor(p[245]), 0xF3F3F3u);  // to 243
    EXPECT_EQ(NearestSystemIndex(0x000000u), 0);
    // Pure green appears both at cube entry 40 and at static entry 250, and the lower index is
    // returned.
    EXPECT_EQ(NearestSystemIndex(0x00FF00u), 10 + 5 * 6);  // the cube's green comes before entry 250
    EXPECT_EQ(NearestSystemIndex(0x0D0C0Cu), 226);
    // 0x343434 is one step from cube entry 53 (0x333333, the i = 53 case traced above).
    EXPECT_EQ(NearestSystemIndex(0x343434u), 10 + 1 + 6 + 36);
}

TEST_F(BmpWriterTest, SystemPaletteFileHoldsTheFixedTable) {
    Picture pic(2, 1);
    // Neither colour is in the table. 0x0000FE has to land where 0x0000FF does, and 0xC0C0C1 has
    // to land on static entry 7 (0xC0C0C0).
    pic.Row(0)[0] = 0x0000FEu;
    pic.Row(0)[1] = 0xC0C0C1u;
    const fs::path file = root / "s.bmp";
    WriteBmpSystem(pic, file, "s.bmp");
    const IndexedImage back = ReadBmpFile(file, "s.bmp");
    // The file's palette is the whole system table, whichever colours the picture uses.
    EXPECT_EQ(back.palette, SystemPalette());
    EXPECT_EQ(back.At(0, 0), NearestSystemIndex(0x0000FFu));
    EXPECT_EQ(back.At(1, 0), 7);
}

TEST_F(BmpWriterTest, AFailedWriteLeavesNoFileAndTheOldOneUntouched) {
    const Picture pic(3, 3, 0xFFFFFFu);
    const fs::path file = root / "keep.bmp";
    // Writes a good file first, so the test can show that failed writes leave it byte for byte as
    // it was.
    WriteBmpTrueColor(pic, file, "pic/keep.bmp");
    const std::string before = ReadFileBytes(file, "keep.bmp");
    // A folder in the way of the file's name cannot be replaced.
    fs::create_directory(root / "dir.bmp");
    try {
        WriteBmpMatched(pic, Palette{}, root / "dir.bmp", "pic/dir.bmp");
        FAIL() << "the write should fail";
    } catch (const Error& e) {
        // The error carries kErrFileWrite and quotes the display name passed in, not the real
        // path.
        EXPECT_EQ(e.number(), kErrFileWrite);
        EXPECT_NE(e.description().find("pic/dir.bmp"), std::string::npos);
    }
    // A read-only folder (not enforced for the superuser, who is then skipped).
    if (::geteuid() != 0) {
        // Read and execute only: files can still be read, but nothing can be created in the
        // folder, including a temporary file.
        fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(WriteBmpMatched(Picture(5, 5), Palette{}, file, "pic/keep.bmp"), Error);
        fs::permissions(root, fs::perms::owner_all);
    }
    EXPECT_EQ(ReadFileBytes(file, "keep.bmp"), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
    // Exactly two entries remain, so neither failure left a partly written or temporary file
    // behind.
    EXPECT_EQ(entries, 2u);  // keep.bmp and the folder: no temporary left behind
}

TEST_F(BmpWriterTest, ShorterFileReplacesALongerOneEntirely) {
    const fs::path file = root / "r.bmp";
    WriteBmpMatched(Picture(50, 50), Palette{}, file, "r.bmp");
    WriteBmpMatched(Picture(1, 1), Palette{}, file, "r.bmp");
    // The 1-by-1 picture takes one pixel byte plus three pad bytes. The file is exactly that long,
    // so no bytes of the earlier 50-by-50 file remain.
    EXPECT_EQ(fs::file_size(file), 1078u + 4u);
}

}  // namespace
}  // namespace tev::formats

#include "sample_art.h"

#include "base/error.h"
#include "render/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tev::sample {
namespace {

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

std::uint16_t U16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

Palette TestPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7 % 256)};
    }
    return palette;
}

TEST(EncodeBmp8, WritesHeaderPaddedRowsBottomFirstForAwkwardWidths) {
    for (int width : {1, 2, 3, 4, 5, 301}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const int height = 3;
        Sheet sheet(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) sheet.Set(x, y, static_cast<std::uint8_t>((x + 7 * y + 1) % 256));
        }
        const std::string bytes = EncodeBmp8(sheet, TestPalette());
        const std::uint32_t pad = (4 - static_cast<std::uint32_t>(width) % 4) % 4;
        const std::uint32_t imageBytes = (static_cast<std::uint32_t>(width) + pad) * height;

        ASSERT_EQ(bytes.size(), 1078u + imageBytes);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(U32At(bytes, 2), 1078u + imageBytes);
        EXPECT_EQ(U32At(bytes, 10), 1078u);
        EXPECT_EQ(U32At(bytes, 14), 40u);
        EXPECT_EQ(U32At(bytes, 18), static_cast<std::uint32_t>(width));
        EXPECT_EQ(U32At(bytes, 22), static_cast<std::uint32_t>(height));
        EXPECT_EQ(U16At(bytes, 26), 1);
        EXPECT_EQ(U16At(bytes, 28), 8);
        EXPECT_EQ(U32At(bytes, 30), 0u);
        EXPECT_EQ(U32At(bytes, 34), imageBytes);
        // Colour table entries are blue, green, red, reserved.
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[54 + 4 * 9]), 9 * 7 % 256);
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[54 + 4 * 9 + 2]), 9);

        const std::size_t rowBytes = static_cast<std::size_t>(width) + pad;
        for (int row = 0; row < height; ++row) {
            const std::size_t start = 1078 + row * rowBytes;
            EXPECT_EQ(static_cast<std::uint8_t>(bytes[start]), sheet.At(0, height - 1 - row));
            for (std::size_t k = 0; k < pad; ++k) EXPECT_EQ(bytes[start + width + k], '\0');
        }
    }
}

TEST(EncodeBmp8, RoundTripsThroughTheProgramsOwnReader) {
    Sheet sheet(5, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) sheet.Set(x, y, static_cast<std::uint8_t>(40 * y + x));
    }
    const Palette palette = TestPalette();
    const render::IndexedImage image = render::DecodeBmp(EncodeBmp8(sheet, palette), "round trip");
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(image.At(x, y), sheet.At(x, y)) << x << "," << y;
    }
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(image.palette[i].red, palette[i].r);
        EXPECT_EQ(image.palette[i].green, palette[i].g);
        EXPECT_EQ(image.palette[i].blue, palette[i].b);
    }
}

TEST(Sheet, RefusesBadSizesAndReadsOutside) {
    EXPECT_THROW(Sheet(0, 5), Error);
    EXPECT_THROW(Sheet(5, -1), Error);
    EXPECT_THROW(Sheet(5000, 5), Error);
    Sheet sheet(3, 2);
    EXPECT_THROW(static_cast<void>(sheet.At(3, 0)), Error);
    EXPECT_THROW(static_cast<void>(sheet.At(0, -1)), Error);
    sheet.Set(-1, 0, 9);  // dropped
    sheet.Set(3, 1, 9);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(sheet.At(x, y), 0);
    }
}

constexpr std::uint8_t kOutline = 1;
constexpr Ramp kRamp{10, 11, 12};

TEST(Painter, OutlinesAnEllipseAndShadesItFromTheUpperLeft) {
    Sheet sheet(20, 20);
    const Cell cell{"c", 2, 2, 16, 16, 0, 0};
    Painter painter(sheet, cell, kOutline);
    painter.Ellipse({8, 8}, 6, 6, kRamp);
    // Cell coordinates plus the cell's place on the sheet.
    const auto at = [&](int x, int y) { return sheet.At(cell.x + x, cell.y + y); };
    EXPECT_EQ(at(8, 8), kRamp.mid);
    EXPECT_EQ(at(4, 4), kRamp.light);
    EXPECT_EQ(at(11, 11), kRamp.dark);
    EXPECT_EQ(at(8, 2), kOutline);   // the top row of the shape borders the outside
    EXPECT_EQ(at(2, 8), kOutline);
    EXPECT_EQ(at(8, 1), 0);          // outside stays transparent
    EXPECT_EQ(at(13, 13), 0);
}

TEST(Painter, LaterShapesPaintOverEarlierOnes) {
    Sheet sheet(16, 16);
    const Cell cell{"c", 0, 0, 16, 16, 0, 0};
    Painter painter(sheet, cell, kOutline);
    painter.Capsule({8, 2}, {8, 13}, 3, 3, kRamp);
    painter.Ellipse({8, 8}, 2.5, 2.5, Ramp{20, 21, 22});
    EXPECT_EQ(sheet.At(7, 7), 21);
    EXPECT_EQ(sheet.At(8, 3), kRamp.mid);
    EXPECT_EQ(sheet.At(12, 8), 0);
}

TEST(Painter, NeverTouchesPixelsOutsideItsCell) {
    Sheet sheet(16, 16);
    const Cell cell{"c", 5, 5, 6, 6, 0, 0};
    Painter painter(sheet, cell, kOutline);
    painter.Ellipse({3, 3}, 20, 20, kRamp);
    painter.Line({-5, -5}, {20, 20}, 7);
    painter.Dot(6, 0, 7);
    painter.Dot(-1, 2, 7);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inCell = x >= 5 && x < 11 && y >= 5 && y < 11;
            if (inCell) {
                EXPECT_NE(sheet.At(x, y), 0) << x << "," << y;
            } else {
                EXPECT_EQ(sheet.At(x, y), 0) << x << "," << y;
            }
        }
    }
}

TEST(PackShelves, KeepsPaddingBetweenCellsAndWrapsRows) {
    std::vector<Cell> cells;
    for (int i = 0; i < 7; ++i) {
        cells.push_back(Cell{std::string(1, static_cast<char>('a' + i)), 0, 0, 5 + i, 3 + 2 * i, 0, 0});
    }
    int height = 0;
    const std::vector<Cell> placed = PackShelves(cells, 40, 4, height);
    ASSERT_EQ(placed.size(), cells.size());
    EXPECT_EQ(height % 8, 0);
    bool wrapped = false;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Cell& a = placed[i];
        EXPECT_EQ(a.name, cells[i].name);
        EXPECT_GE(a.x, 4);
        EXPECT_GE(a.y, 4);
        EXPECT_LE(a.x + a.w + 4, 40);
        EXPECT_LE(a.y + a.h + 4, height);
        if (a.y > 4) wrapped = true;
        for (std::size_t j = 0; j < i; ++j) {
            const Cell& b = placed[j];
            const bool apart = a.x >= b.x + b.w + 4 || b.x >= a.x + a.w + 4 || a.y >= b.y + b.h + 4 ||
                               b.y >= a.y + a.h + 4;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
    EXPECT_TRUE(wrapped);
}

TEST(PackShelves, RefusesACellWiderThanTheSheet) {
    int height = 0;
    EXPECT_THROW(PackShelves({Cell{"wide", 0, 0, 33, 4, 0, 0}}, 40, 4, height), Error);
    EXPECT_THROW(PackShelves({Cell{"empty", 0, 0, 0, 4, 0, 0}}, 40, 4, height), Error);
}

}  // namespace
}  // namespace tev::sample

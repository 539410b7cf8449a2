/*
 * Covers the sample-art tools: Sheet, a grid of palette indices that refuses bad sizes and reads
 * outside it but drops writes outside it; Painter, which draws outlined, three-shade shapes in the
 * coordinates of one cell of the sheet and paints nothing beyond that cell; and PackShelves, which
 * places cells on a sheet of fixed width with padding, wraps them into rows and returns the
 * height. The painter tests read pixels back from the sheet to check outline, shading, overdraw
 * and clipping.
 */
#include "sample_art.h"

#include "base/error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tev::sample {
namespace {

TEST(Sheet, RefusesBadSizesAndReadsOutside) {
    EXPECT_THROW(Sheet(0, 5), Error);
    EXPECT_THROW(Sheet(5, -1), Error);
    EXPECT_THROW(Sheet(5000, 5), Error);
    Sheet sheet(3, 2);
    EXPECT_THROW(static_cast<void>(sheet.At(3, 0)), Error);
    EXPECT_THROW(static_cast<void>(sheet.At(0, -1)), Error);
    // Writes at x = -1 and x = 3 fall outside a sheet 3 wide; the loop below shows that every
    // pixel is still 0.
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
    // A 16 x 16 cell placed at (2, 2) on the sheet; the ellipse's centre and the points checked
    // are in cell coordinates.
    const Cell cell{"c", 2, 2, 16, 16, 0, 0};
    Painter painter(sheet, cell, kOutline);
    painter.Ellipse({8, 8}, 6, 6, kRamp);
    // Cell coordinates plus the cell's place on the sheet.
    const auto at = [&](int x, int y) { return sheet.At(cell.x + x, cell.y + y); };
    // With centre (8, 8) and radius 6, the centre gets the middle shade, (4, 4) to the upper left
    // the light one and (11, 11) the dark one. (8, 2) and (2, 8) lie on the edge, 6 from the
    // centre, and take the outline. (8, 1) lies beyond the edge, and (13, 13) lies about 7.1 from
    // the centre, so both stay 0.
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
    // The ellipse of radius 2.5 is painted over the middle of the capsule, so (7, 7) takes its
    // shade 21. (8, 3) lies in the capsule away from the ellipse and keeps the capsule's shade,
    // and (12, 8) lies 4 from the capsule's axis, beyond its radius of 3.
    painter.Capsule({8, 2}, {8, 13}, 3, 3, kRamp);
    painter.Ellipse({8, 8}, 2.5, 2.5, Ramp{20, 21, 22});
    EXPECT_EQ(sheet.At(7, 7), 21);
    EXPECT_EQ(sheet.At(8, 3), kRamp.mid);
    EXPECT_EQ(sheet.At(12, 8), 0);
}

TEST(Painter, NeverTouchesPixelsOutsideItsCell) {
    Sheet sheet(16, 16);
    // A 6 x 6 cell at (5, 5). The ellipse of radius 20 covers the whole cell, so every pixel
    // inside must be painted. The line runs past the cell at both ends, and the dots at (6, 0) and
    // (-1, 2) fall just outside the cell's width and left edge; none of them may reach a pixel
    // beyond the cell.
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
    // Widths 5 to 11 add up to 56, more than the 40-pixel sheet, so the seven cells cannot share
    // one row and some must wrap.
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
            // Two cells are apart when one lies at least the padding of 4 beyond the other on some
            // side.
            const bool apart = a.x >= b.x + b.w + 4 || b.x >= a.x + a.w + 4 || a.y >= b.y + b.h + 4 ||
                               b.y >= a.y + a.h + 4;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
    EXPECT_TRUE(wrapped);
}

TEST(PackShelves, RefusesACellWiderThanTheSheet) {
    int height = 0;
    // A 33-wide cell with 4 of padding on each side needs 41 pixels, one more than the sheet; a
    // cell of width 0 is refused as well.
    EXPECT_THROW(PackShelves({Cell{"wide", 0, 0, 33, 4, 0, 0}}, 40, 4, height), Error);
    EXPECT_THROW(PackShelves({Cell{"empty", 0, 0, 0, 4, 0, 0}}, 40, 4, height), Error);
}

}  // namespace
}  // namespace tev::sample

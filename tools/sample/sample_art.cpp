/*
 * Draws the sample sprite sheet. A Sheet stores one palette index per pixel, row by row; reads
 * outside it throw, and writes outside it are dropped. PackShelves gives each Cell its place in
 * rows and reports the padded sheet height. A Painter tests each pixel centre of its cell against
 * a shape and writes the outline colour or one ramp shade through Sheet::Set. Cells need their
 * positions before a Painter is built, because the Painter keeps its own copy of the cell.
 */
#include "sample_art.h"

#include "base/error.h"

#include <algorithm>
#include <cmath>

namespace tev::sample {

namespace {

// The sheets drawn here are small; the bound keeps every size product far from overflow.
constexpr int kMaxSide = 4096;

// Shade thresholds on the cosine between the surface direction and the light.
constexpr double kLightFrom = 0.35;
constexpr double kDarkBelow = -0.25;
// Light falls from the upper left.
constexpr double kLightX = -0.6;
constexpr double kLightY = -0.8;

}  // namespace

Sheet::Sheet(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        throw Error(kErrOverflow, "Overflow: sheet size " + std::to_string(width) + " x " + std::to_string(height));
    }
    // Both sides are at most 4096, so the count is at most 16,777,216.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

std::uint8_t Sheet::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw IndexError("pixel " + std::to_string(x) + "," + std::to_string(y) + " of the sample sheet");
    }
    // Row-major index: on a sheet 10 wide, pixel (3,2) is element 23.
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Sheet::Set(int x, int y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = index;
}

std::vector<Cell> PackShelves(std::vector<Cell> cells, int sheetWidth, int pad, int& height) {
    int x = pad;
    int y = pad;
    int rowHeight = 0;
    for (Cell& cell : cells) {
        // A cell must fit in one row with padding on both sides, or no row could ever hold it.
        if (cell.w < 1 || cell.h < 1 || cell.w + 2 * pad > sheetWidth || cell.h > kMaxSide) {
            throw IndexError("cell \"" + cell.name + "\" does not fit a sheet " + std::to_string(sheetWidth) +
                             " pixels wide");
        }
        // With sheetWidth 64 and pad 2, a 30-wide cell sits at x=2 and moves x to 34. A second one
        // would reach 34+30+2=66, so it starts a new shelf below the tallest cell of the row.
        if (x + cell.w + pad > sheetWidth) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        cell.x = x;
        cell.y = y;
        x += cell.w + pad;
        rowHeight = std::max(rowHeight, cell.h);
        // This is checked after every placement, so the height computed below stays within
        // kMaxSide.
        if (y + rowHeight + pad > kMaxSide) throw IndexError("the sample sheet grows beyond its size limit");
    }
    // Rounds up to a multiple of 8: 32 stays 32, and 33 becomes 40.
    height = (y + rowHeight + pad + 7) / 8 * 8;
    return cells;
}

Painter::Painter(Sheet& sheet, const Cell& cell, std::uint8_t outline)
    : sheet_(sheet), cell_(cell), outline_(outline) {}

template <typename Inside>
void Painter::Paint(const Inside& inside, Ramp ramp) {
    double nx = 0;
    double ny = 0;
    for (int y = 0; y < cell_.h; ++y) {
        for (int x = 0; x < cell_.w; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            if (!inside(px, py, nx, ny)) continue;
            // The light vector (-0.6,-0.8) has length 1. A surface facing up, (0,-1), gives 0.8
            // and the light shade; one facing down gives -0.8 and the dark shade.
            const double shade = nx * kLightX + ny * kLightY;
            double ignoredX = 0;
            double ignoredY = 0;
            // Only the shape itself is tested here, not the cell bounds or earlier paint. A shape
            // cut off by the cell edge therefore has no outline there.
            const bool edge = !inside(px - 1, py, ignoredX, ignoredY) || !inside(px + 1, py, ignoredX, ignoredY) ||
                              !inside(px, py - 1, ignoredX, ignoredY) || !inside(px, py + 1, ignoredX, ignoredY);
            std::uint8_t index = ramp.mid;
            if (edge) {
                index = outline_;
            } else if (shade > kLightFrom) {
                index = ramp.light;
            } else if (shade < kDarkBelow) {
                index = ramp.dark;
            }
            sheet_.Set(cell_.x + x, cell_.y + y, index);
        }
    }
}

void Painter::Capsule(Point a, Point b, double r0, double r1, Ramp ramp) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    Paint(
        [&](double px, double py, double& nx, double& ny) {
            // Projects the pixel onto the segment. When a equals b, t stays 0 and the capsule
            // becomes a circle of radius r0.
            double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ox = px - (a.x + t * dx);
            const double oy = py - (a.y + t * dy);
            // For example, r0=4, r1=2 and t=0.5 give a radius of 3.
            const double radius = r0 + (r1 - r0) * t;
            if (radius <= 0 || ox * ox + oy * oy > radius * radius) return false;
            nx = ox / radius;
            ny = oy / radius;
            return true;
        },
        ramp);
}

void Painter::Ellipse(Point centre, double rx, double ry, Ramp ramp) {
    Paint(
        [&](double px, double py, double& nx, double& ny) {
            if (rx <= 0 || ry <= 0) return false;
            // The shape's own coordinates double as the surface direction; it has length 1 only on
            // the rim.
            const double u = (px - centre.x) / rx;
            const double v = (py - centre.y) / ry;
            if (u * u + v * v > 1.0) return false;
            nx = u;
            ny = v;
            return true;
        },
        ramp);
}

void Painter::Dot(int x, int y, std::uint8_t index) {
    // Dot clips to the cell, not only to the sheet, so nothing leaks into neighbouring cells.
    if (x < 0 || y < 0 || x >= cell_.w || y >= cell_.h) return;
    sheet_.Set(cell_.x + x, cell_.y + y, index);
}

void Painter::Line(Point a, Point b, std::uint8_t index) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Steps follow the longer axis span, so each sample moves at most one pixel per axis. From
    // (0,0) to (3.2,1) this gives 4 steps and 5 dots, and a zero-length line still gives one dot.
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        Dot(static_cast<int>(std::floor(a.x + t * dx)), static_cast<int>(std::floor(a.y + t * dy)), index);
    }
}

}  // namespace tev::sample

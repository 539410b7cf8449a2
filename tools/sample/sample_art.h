#pragma once

// Small drawing kit of the sample-data generator: an 8-bit indexed sheet, shaded shapes painted
// into sprite cells of the sheet, and a shelf layout for the cells.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tev::sample {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

using Palette = std::array<Rgb, 256>;

// Three palette indices that shade one material: the side turned away from the light, the plain
// surface, and the side that faces it.
struct Ramp {
    std::uint8_t dark = 0;
    std::uint8_t mid = 0;
    std::uint8_t light = 0;
};

// A picture of palette indices, all 0 (the transparent entry) when created.
class Sheet {
public:
    Sheet(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t At(int x, int y) const;
    // Writes outside the sheet are dropped, so shapes may overhang their cell's edge harmlessly.
    void Set(int x, int y, std::uint8_t index);
    // Width x height indices, top row first.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// One sprite's rectangle on the sheet and its pivot, relative to the rectangle.
struct Cell {
    std::string name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int pivotX = 0;
    int pivotY = 0;
};

// Places cells left to right in rows ("shelves") of the given width, each surrounded by `pad`
// transparent pixels, and returns them with their positions filled in. Returns the sheet height
// needed, rounded up to a multiple of 8, through `height`.
std::vector<Cell> PackShelves(std::vector<Cell> cells, int sheetWidth, int pad, int& height);

struct Point {
    double x = 0;
    double y = 0;
};

// Paints shaded shapes into one cell, in the cell's own coordinates, clipped to the cell. Each shape
// gets an outline of one pixel where it borders pixels outside it and three shades inside, lit from
// the upper left; later shapes paint over earlier ones.
class Painter {
public:
    Painter(Sheet& sheet, const Cell& cell, std::uint8_t outline);

    // A limb: the points within a radius of the segment from a to b, the radius running from r0 at a
    // to r1 at b.
    void Capsule(Point a, Point b, double r0, double r1, Ramp ramp);
    void Ellipse(Point centre, double rx, double ry, Ramp ramp);
    // Fills without outline or shading: eyes, mouths, knuckle marks.
    void Dot(int x, int y, std::uint8_t index);
    void Line(Point a, Point b, std::uint8_t index);

private:
    // inside(px, py, nx, ny) tells whether the pixel centre lies in the shape and, when it does,
    // gives the surface direction there (unit-ish, pointing outward) for the shading.
    template <typename Inside>
    void Paint(const Inside& inside, Ramp ramp);

    Sheet& sheet_;
    Cell cell_;
    std::uint8_t outline_;
};

}  // namespace tev::sample

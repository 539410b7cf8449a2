/*
 * Builds sprite sheet pictures: rows of sprite cells drawn at a whole-number scale on a
 * checkerboard, each with an axis cross and, when a font is given, labels. A difference cell greys
 * the pixels the two sprites share and paints changed ones red. DrawSpriteSheet runs Lay twice,
 * first with no target to measure the size and then drawing into a picture of that size, so both
 * passes must make the same wrapping decisions. ActionSheetRows turns AIR actions into rows
 * holding one cell per distinct group and image pair found in the sprite map.
 */
#include "render/sprite_sheet.h"

#include "render/raster.h"

#include <algorithm>
#include <set>

namespace tev::render {

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kCheck = 8;  // the checkerboard's squares
constexpr int kCross = 3;  // the axis cross reaches this far from its centre
constexpr Color kBackground = Rgb(0xF4, 0xF4, 0xF4);
constexpr Color kCheckLight = Rgb(0xFF, 0xFF, 0xFF);
constexpr Color kCheckDark = Rgb(0xD0, 0xD0, 0xD0);
constexpr Color kInk = Rgb(0x20, 0x20, 0x20);
constexpr Color kAxis = Rgb(0xE0, 0x00, 0xE0);
constexpr Color kChanged = Rgb(0xFF, 0x00, 0x00);

// Coordinates are relative to the sprite's axis; right and bottom are exclusive.
struct Box {
    int left, top, right, bottom;  // relative to the axis
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// E.g. a 40x60 sprite with axis (20,55) gives left -20, top -55, right 20, bottom 5.
Box BoxOf(const formats::SpriteFrame& s) { return {-s.axisX, -s.axisY, s.width - s.axisX, s.height - s.axisY}; }

// A difference cell covers the union of both sprites' boxes, aligned on their axes.
Box CellBox(const SheetCell& cell) {
    Box box = BoxOf(*cell.sprite);
    if (cell.before != nullptr) {
        const Box old = BoxOf(*cell.before);
        box = {std::min(box.left, old.left), std::min(box.top, old.top), std::max(box.right, old.right),
               std::max(box.bottom, old.bottom)};
    }
    // At least one pixel wide and high, so a 0x0 sprite still gets a cell and its axis cross.
    return {box.left, box.top, std::max(box.right, box.left + 1), std::max(box.bottom, box.top + 1)};
}

// What a sprite's pixel shows at (x, y) relative to its axis: its colour, or none when transparent or
// outside it.
bool Shows(const formats::SpriteFrame& s, int x, int y, Color& colour) {
    const int sx = x + s.axisX;
    const int sy = y + s.axisY;
    if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return false;
    // Row-major index, computed in size_t so large sprites do not overflow int.
    const std::uint8_t index = s.indices[static_cast<std::size_t>(sy) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(sx)];
    // Index 0 is the transparent entry.
    if (index == 0) return false;
    const formats::PaletteEntry& c = s.palette[index];
    colour = Rgb(c.red, c.green, c.blue);
    return true;
}

Color Grey(Color c) {
    // Weighted sum of the three colour bytes, 3, 6 and 1 tenths from the low byte up.
    const int luma = ((c & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + ((c >> 16) & 0xFF)) / 10;
    // Maps luma 0..255 onto 160..255, so greyed pixels stay light and the red changes stand out;
    // luma 0 gives 160, 255 gives 255.
    const int faded = 0xA0 + luma * 0x5F / 0xFF;
    return Rgb(faded, faded, faded);
}

void DrawCell(Picture& sheet, int x0, int y0, const SheetCell& cell, const Box& box, int k) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const int px = x0 + (x - box.left) * k;
            const int py = y0 + (y - box.top) * k;
            // The checkerboard is counted in sheet pixels from the cell's origin, so its squares
            // stay kCheck pixels at every scale.
            Color shown = ((px - x0) / kCheck + (py - y0) / kCheck) % 2 == 0 ? kCheckLight : kCheckDark;
            Color now = 0;
            const bool nowShows = Shows(*cell.sprite, x, y, now);
            if (cell.before == nullptr) {
                if (nowShows) shown = now;
            } else {
                Color then = 0;
                const bool thenShows = Shows(*cell.before, x, y, then);
                // Changed when only one sprite shows the pixel or both show different colours; a
                // pixel transparent in both keeps the checkerboard.
                if (nowShows != thenShows || (nowShows && now != then)) {
                    shown = kChanged;
                } else if (nowShows) {
                    shown = Grey(now);
                }
            }
            // Straight into the rows: a sheet is drawn once, and a fill per pixel would cost more.
            for (int dy = 0; dy < k; ++dy) std::fill_n(sheet.Row(py + dy) + px, k, shown);
        }
    }
    // The axis: a small cross at the axis pixel's centre.
    const int ax = x0 + (0 - box.left) * k + k / 2;
    // The cross sits at the centre of the scaled axis pixel; e.g. box.left -20 and k 2 put ax at
    // x0 + 41.
    const int ay = y0 + (0 - box.top) * k + k / 2;
    DrawLine(sheet, ax - kCross * k, ay, ax + kCross * k + 1, ay, kAxis);
    DrawLine(sheet, ax, ay - kCross * k, ax, ay + kCross * k + 1, kAxis);
}

// Lays the rows out, measuring labels in `fonts`' font, and draws them into `sheet` when it is given;
// returns the size the layout needs. Both passes lay out alike.
std::pair<int, int> Lay(const std::vector<SheetRow>& rows, const SheetStyle& style, const Picture& fonts,
                        Picture* sheet) {
    // Scales outside 1 to 4 are clamped.
    const int k = std::clamp(style.scale, 1, 4);
    // Without a font every label is skipped and textHeight and labelGap stay 0.
    const int textHeight = fonts.font ? MeasureText(fonts, "0,0").height : 0;
    const int labelGap = textHeight > 0 ? 2 : 0;
    int y = kMargin;
    // The sheet is never narrower than 2 * kMargin + 1.
    int width = 2 * kMargin + 1;
    for (const SheetRow& row : rows) {
        if (textHeight > 0) {
            if (sheet != nullptr) DrawText(*sheet, kMargin, y, row.label);
            width = std::max(width, MeasureText(fonts, row.label).width + 2 * kMargin);
            y += textHeight + 4;
        }
        int x = kMargin;
        int lineHeight = 0;
        for (const SheetCell& cell : row.cells) {
            const Box box = CellBox(cell);
            // A cell is as wide as its scaled box or its label, whichever is wider.
            const int cellWidth = std::max(box.width() * k, textHeight > 0 ? MeasureText(fonts, cell.label).width : 0);
            // Wraps when the cell would pass style.widest, but never before the first cell of a
            // line, so a cell wider than widest takes a line of its own and widens the sheet.
            if (x > kMargin && x + cellWidth + kMargin > style.widest) {
                y += lineHeight + kGap;
                x = kMargin;
                lineHeight = 0;
            }
            if (sheet != nullptr) {
                DrawCell(*sheet, x, y, cell, box, k);
                if (textHeight > 0) DrawText(*sheet, x, y + box.height() * k + labelGap, cell.label);
            }
            // A line is as tall as its tallest cell plus that cell's label.
            lineHeight = std::max(lineHeight, box.height() * k + labelGap + textHeight);
            x += cellWidth + kGap;
            width = std::max(width, x - kGap + kMargin);
        }
        y += lineHeight + 2 * kGap;
    }
    // The trailing 2 * kGap is dropped and a margin added; with no rows this gives 0, so the
    // minimum 17 applies.
    return {width, std::max(y - 2 * kGap + kMargin, 2 * kMargin + 1)};
}

}  // namespace

Picture DrawSpriteSheet(const std::vector<SheetRow>& rows, const SheetStyle& style) {
    // A 1x1 picture that only carries the font for measuring in both passes.
    Picture fonts(1, 1);
    fonts.font = style.font;
    const auto [width, height] = Lay(rows, style, fonts, nullptr);
    Picture sheet(width, height, kBackground);
    sheet.font = style.font;
    sheet.textColor = kInk;
    // The drawing pass; its size result is the same as the first pass and is ignored.
    Lay(rows, style, fonts, &sheet);
    return sheet;
}

formats::FrameImage TrueColorImage(const Picture& picture) {
    formats::FrameImage image;
    image.width = picture.pixelWidth();
    image.height = picture.pixelHeight();
    image.trueColor = true;
    image.colors.assign(picture.pixels().begin(), picture.pixels().end());
    return image;
}

std::vector<SheetRow> ActionSheetRows(std::span<const formats::AirAction> actions, const SpritesByNumber& sprites) {
    std::vector<SheetRow> rows;
    for (const formats::AirAction& action : actions) {
        SheetRow row;
        // The group shown in the label is the first element's.
        row.label = action.name + "   action " + std::to_string(action.number) + "   group " +
                    std::to_string(action.elements.front().group);
        std::set<std::pair<std::int32_t, std::int32_t>> shown;
        for (const formats::AirElement& element : action.elements) {
            // Each group and image pair gets one cell; e.g. elements 0,0 then 0,1 then 0,0 give
            // two cells.
            if (!shown.insert({element.group, element.image}).second) continue;
            const auto found = sprites.find({element.group, element.image});
            if (found == sprites.end()) continue;
            // The cell points into `sprites`, which must outlive the rows.
            row.cells.push_back({&found->second, nullptr, std::to_string(element.group) + "," + std::to_string(element.image)});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tev::render

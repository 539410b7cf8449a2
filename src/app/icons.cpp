/*
 * Draws the application's icons in code as keyed pictures, and copies them onto other pictures
 * with the key colour treated as transparent. The 16 x 16 icons are written as rows of palette
 * letters that FromRows turns into pixels through PaletteColor, with any unknown letter left as
 * kIconKey. The three 32 x 32 icons are computed pixel by pixel from shape tests (a triangle, a
 * disc, a rounded tile), outlined where a neighbour falls outside the shape, then overdrawn with
 * boxes and lines. DrawKeyedIcon is the way back out: it copies an icon onto a target and leaves
 * the target untouched under key pixels.
 */
#include "app/icons.h"

#include "render/raster.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace tev::app {

namespace {

using render::Color;
using render::Rgb;

// The colours the pixel-art rows name by letter; "." is the transparent key.
Color PaletteColor(char c) {
    // Each letter maps to one colour. The lower- and upper-case forms of blue, green and red are a
    // deep and a light shade, placed side by side in the rows to give two-tone strokes.
    switch (c) {
        case 'k': return Rgb(32, 32, 40);     // outline
        case 'w': return Rgb(255, 255, 255);  // white
        case 's': return Rgb(168, 172, 180);  // silver
        case 'd': return Rgb(96, 100, 110);   // dark grey
        case 'Y': return Rgb(232, 176, 40);   // folder back
        case 'y': return Rgb(255, 216, 96);   // folder front
        case 'b': return Rgb(40, 96, 200);    // blue
        case 'B': return Rgb(120, 170, 240);  // light blue
        case 'g': return Rgb(24, 150, 60);    // green
        case 'G': return Rgb(110, 210, 120);  // light green
        case 'r': return Rgb(200, 30, 30);    // red
        case 'R': return Rgb(250, 110, 100);  // light red
        case 'o': return Rgb(240, 150, 60);   // pencil wood
        case 'p': return Rgb(240, 170, 180);  // eraser
        // '.' and any letter not listed land here, so a typo in a row shows as a hole, not a wrong
        // colour.
        default: return kIconKey;
    }
}

// A 16 x 16 picture from 16 rows of 16 letters.
render::Picture FromRows(std::initializer_list<std::string_view> rows) {
    // Starts all key, so a row shorter than 16 letters, or fewer than 16 rows, leaves the rest
    // transparent.
    render::Picture icon(16, 16, kIconKey);
    int y = 0;
    for (const std::string_view row : rows) {
        // Letters past the 16th in a row are ignored.
        for (int x = 0; x < 16 && x < static_cast<int>(row.size()); ++x) {
            render::SetPixel(icon, x, y, PaletteColor(row[static_cast<std::size_t>(x)]));
        }
        ++y;
    }
    return icon;
}

}  // namespace

// Pixel art in the palette's letters: a blue B/b shape above a folder in its Y/y shades, outlined
// in k.
render::Picture LoadIcon() {
    return FromRows({
        "......kkkk......",
        "......kBbk......",
        "......kBbk......",
        "......kBbk......",
        "...kkkkBbkkkk...",
        "....kBBBbbbk....",
        ".kkkkkBBbbk.....",
        "kYYYYkkBbk......",
        "kYYYYYYkkkkkkk..",
        "kYYYYYYYYYYYYk..",
        "kYYkkkkkkkkkkkkk",
        "kYkyyyyyyyyyyyyk",
        "kYkyyyyyyyyyyyk.",
        "kkyyyyyyyyyyyyk.",
        "kkkkkkkkkkkkkkk.",
        "................",
    });
}

// Outlined in k, with blue side panels, a silver block with a dark patch near the top, and white
// rows with dark lines below.
render::Picture WriteIcon() {
    return FromRows({
        "................",
        ".kkkkkkkkkkkkk..",
        ".kbbksssssskbbk.",
        ".kbbksskddskbbk.",
        ".kbbksskddskbbk.",
        ".kbbksssssskbbk.",
        ".kbbbkkkkkkbbbk.",
        ".kbbbbbbbbbbbbk.",
        ".kbbwwwwwwwwbbk.",
        ".kbbwddddddwbbk.",
        ".kbbwwwwwwwwbbk.",
        ".kbbwddddddwbbk.",
        ".kbbwwwwwwwwbbk.",
        ".kkkkkkkkkkkkkk.",
        "................",
        "................",
    });
}

// A round blue-and-white shape ringed in k, with a dark grey tail running down to the lower right.
render::Picture BrowseIcon() {
    return FromRows({
        "................",
        "....kkkkk.......",
        "...kwwwwwk......",
        "..kwBBBBBwk.....",
        ".kwBwwBBBBwk....",
        ".kwBwBBBBBwk....",
        ".kwBBBBBBBwk....",
        ".kwBBBBBBBwk....",
        "..kwBBBBBwk.....",
        "...kwwwwwkk.....",
        "....kkkkkddk....",
        "..........ddk...",
        "...........ddk..",
        "............ddk.",
        ".............kk.",
        "................",
    });
}

// A G/g stroke in two shades: a short arm down to the right, then a long arm up to the right.
render::Picture ContinueIcon() {
    return FromRows({
        "................",
        "................",
        "............kk..",
        "...........kGgk.",
        "..........kGgk..",
        ".........kGgk...",
        "..kk....kGgk....",
        ".kGgk..kGgk.....",
        "..kGgkkGgk......",
        "...kGgGgk.......",
        "....kGgk........",
        ".....kk.........",
        "................",
        "................",
        "................",
        "................",
    });
}

// Two crossing R/r strokes, each light on one side and deep on the other, outlined in k.
render::Picture QuitIcon() {
    return FromRows({
        "................",
        "................",
        "..kk.......kk...",
        ".kRrk.....kRrk..",
        "..kRrk...kRrk...",
        "...kRrk.kRrk....",
        "....kRrkRrk.....",
        ".....kRrrk......",
        "....kRrkRrk.....",
        "...kRrk.kRrk....",
        "..kRrk...kRrk...",
        ".kRrk.....kRrk..",
        "..kk.......kk...",
        "................",
        "................",
        "................",
    });
}

// A diagonal band of pencil-wood o, with a pink p end at the top right and a white and dark tip at
// the bottom left.
render::Picture EditIcon() {
    return FromRows({
        "................",
        "...........kk...",
        "..........kppk..",
        ".........kppppk.",
        "........ksspppk.",
        ".......koossskk.",
        "......kooookk...",
        ".....kooookk....",
        "....kooookk.....",
        "...kooookk......",
        "...kwookk.......",
        "..kwwwkk........",
        "..kwdkk.........",
        ".kdkk...........",
        ".kk.............",
        "................",
    });
}

// Mirror image of ArrowDownIcon: a dark grey triangle outlined in k, here in rows 4 to 9 and there
// in rows 6 to 11.
render::Picture ArrowUpIcon() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        ".......kk.......",
        "......kddk......",
        ".....kddddk.....",
        "....kddddddk....",
        "...kddddddddk...",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
    });
}

render::Picture ArrowDownIcon() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        "...kddddddddk...",
        "....kddddddk....",
        ".....kddddk.....",
        "......kddk......",
        ".......kk.......",
        "................",
        "................",
        "................",
        "................",
    });
}

render::Picture ExclamationIcon() {
    constexpr int kSize = 32;
    render::Picture icon(kSize, kSize, kIconKey);
    // The triangle's apex sits at the top centre and its base spans the bottom rows; a pixel belongs
    // to it when its centre lies within the two sloping edges.
    const auto inside = [](int x, int y) {
        // The half-width at row y is 0.55 * (y - 0.5) + 0.5. Row 1 allows 0.775, so only x 15 and
        // 16 (cx -0.5 and 0.5) are in. Row 29 allows 16.175, so the whole width is in.
        if (y < 1 || y > 29) return false;
        const double cx = x + 0.5 - kSize / 2.0;
        return std::fabs(cx) <= 0.55 * (y + 0.5 - 1.0) + 0.5;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!inside(x, y)) continue;
            // A pixel of the triangle with any neighbour outside it becomes outline, so the border
            // is one pixel thick on every side; the y check makes rows 0 and 30 count as outside.
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            // A light-to-deep yellow from top to bottom gives the sign some depth.
            const int g = 220 - y * 2;
            render::SetPixel(icon, x, y, edge ? Rgb(120, 80, 0) : Rgb(255, g, 30 + (29 - y)));
        }
    }
    // The exclamation mark: a bar that narrows towards its foot, then a dot.
    for (int y = 9; y <= 20; ++y) {
        // Rows 9 to 16 use a half-width of 2 about x 16, and rows 17 to 20 a half-width of 1.
        const int half = y < 17 ? 2 : 1;
        render::FillBox(icon, 16 - half, y, 16 + half, y + 1, Rgb(20, 20, 20));
    }
    render::FillBox(icon, 14, 23, 18, 27, Rgb(20, 20, 20));
    // A soft shadow under the triangle's base.
    render::FillBox(icon, 3, 30, 30, 31, Rgb(150, 150, 150));
    return icon;
}

render::Picture InformationIcon() {
    constexpr int kSize = 32;
    render::Picture icon(kSize, kSize, kIconKey);
    // A disc of radius 14 about the centre, its rim darker, lighter towards the top.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // d is the distance from the pixel's centre to the icon's centre. Pixels beyond 14
            // stay key, and those between 13 and 14 form the rim. Inside, row 3 gets (60, 117,
            // 224) and row 28 gets (60, 92, 174).
            const double d = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
            if (d > 14.0) continue;
            render::SetPixel(icon, x, y, d > 13.0 ? Rgb(20, 60, 140) : Rgb(60, 120 - y, 230 - y * 2));
        }
    }
    // The "i": a dot, then a stem on a small foot.
    render::FillBox(icon, 14, 7, 18, 11, Rgb(255, 255, 255));
    render::FillBox(icon, 14, 13, 18, 24, Rgb(255, 255, 255));
    render::FillBox(icon, 12, 23, 20, 25, Rgb(255, 255, 255));
    return icon;
}

render::Picture AppIcon() {
    constexpr int kSize = 32;
    render::Picture icon(kSize, kSize, kIconKey);
    // The tile: a square with corners of radius 5, lighter towards the top.
    const auto inTile = [](int x, int y) {
        // Clamping the pixel centre into 5 to 27 finds the nearest point of the inner square.
        // Inside that square the distance is 0; near a corner it is the distance to that corner's
        // centre. Pixel (1, 1) is about 4.95 from (5, 5) and is in; pixel (0, 0) is about 6.36
        // away and is out.
        const double cx = std::clamp(x + 0.5, 5.0, kSize - 5.0);
        const double cy = std::clamp(y + 0.5, 5.0, kSize - 5.0);
        return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= 5.0;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!inTile(x, y)) continue;
            const bool edge = !inTile(x - 1, y) || !inTile(x + 1, y) || !inTile(x, y - 1) || !inTile(x, y + 1);
            // Green and blue grow towards the top: row 30 gets (30, 45, 92) and row 1 gets (30,
            // 74, 150); rows 0 and 31 are all outline.
            render::SetPixel(icon, x, y, edge ? Rgb(10, 16, 40) : Rgb(30, 44 + (31 - y), 90 + 2 * (31 - y)));
        }
    }
    // The limbs, from joint to joint: legs apart, the front arm punching, the rear arm guarding.
    struct Limb {
        int x1, y1, x2, y2;
    };
    constexpr Limb kLimbs[] = {
        {15, 13, 15, 20},  // torso
        {15, 20, 10, 24}, {10, 24, 8, 29},   // rear leg
        {15, 20, 20, 24}, {20, 24, 23, 29},  // front leg
        {15, 14, 20, 15}, {20, 15, 27, 13},  // front arm, punching
        {15, 14, 11, 17}, {11, 17, 14, 12},  // rear arm, guarding
    };
    const Color limb = Rgb(240, 150, 60);
    for (const Limb& l : kLimbs) {
        // Each segment is drawn again one pixel right and one pixel down, which thickens it to
        // about two pixels.
        for (int d = 0; d < 2; ++d) {
            render::DrawLine(icon, l.x1 + d, l.y1, l.x2 + d, l.y2, limb);
            render::DrawLine(icon, l.x1, l.y1 + d, l.x2, l.y2 + d, limb);
        }
    }
    // The head, and the pivots of the joints in yellow.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // A disc of radius 3.2 around (16, 9), ending above the torso's top at row 13.
            if (std::hypot(x + 0.5 - 16.0, y + 0.5 - 9.0) <= 3.2) render::SetPixel(icon, x, y, Rgb(250, 200, 150));
        }
    }
    // Pivots go only at each segment's first point, so the four end points that begin no other
    // segment get none: (8, 29), (23, 29), (27, 13) and (14, 12).
    for (const Limb& l : kLimbs) render::FillBox(icon, l.x1, l.y1, l.x1 + 2, l.y1 + 2, Rgb(255, 230, 40));
    return icon;
}

// Copies icon onto target with its top-left corner at (x, y), skipping every key pixel so the
// target shows through there.
void DrawKeyedIcon(render::Picture& target, int x, int y, const render::Picture& icon) {
    for (int iy = 0; iy < icon.height(); ++iy) {
        for (int ix = 0; ix < icon.width(); ++ix) {
            const Color c = render::GetPixel(icon, ix, iy);
            if (c != kIconKey) render::SetPixel(target, x + ix, y + iy, c);
        }
    }
}

}  // namespace tev::app

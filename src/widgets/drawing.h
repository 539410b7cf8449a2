#pragma once

#include "platform/platform.h"
#include "render/picture.h"
#include "render/raster.h"

#include <cstdint>
#include <string_view>

namespace tev::widgets {

// A colour as the controls pass it around: 0x00BBGGRR, or a system colour written as 0x80000000 plus
// the system colour index (a negative value). -1 means "the default" where an operation says so.
using ColorValue = std::int32_t;

inline constexpr ColorValue SysColor(int index) {
    return static_cast<ColorValue>(0x80000000u | static_cast<std::uint32_t>(index));
}
inline constexpr ColorValue RgbValue(int r, int g, int b) {
    return static_cast<ColorValue>(render::Rgb(r, g, b));
}

// The channels of a colour value, clamped to 0..255; a negative (untranslated) value gives 0.
int ColorBlue(ColorValue c);
int ColorGreen(ColorValue c);
int ColorRed(ColorValue c);

// The RGB value of a system colour; RGB values pass unchanged. An index the colour table does not
// hold gives black.
ColorValue TranslateColor(ColorValue c);

// Mixes two colours, `percent` being the share of c1 (values outside 0..100 count as 50).
ColorValue BlendColor(ColorValue c1, ColorValue c2, int percent);

// Solid fill of the w by h rectangle at (x, y), right and bottom edges excluded; nothing for an
// empty size. (render::FillBox takes two corners instead.)
void FillRect(render::Picture& p, int x, int y, int w, int h, ColorValue color);
// Inverts every pixel of (x, y)-(x + w, y + h).
void InvertBox(render::Picture& p, int x, int y, int w, int h);
// A one-pixel line from (x, y) to (x + dx, y + dy), end point excluded.
void DrawLineRel(render::Picture& p, int x, int y, int dx, int dy, ColorValue color);
// Four overlaid, ever shorter lines: c1 strongest in the middle, fading to c2 at the ends.
void DrawFadeLine(render::Picture& p, int x, int y, int dx, int dy, ColorValue c1, ColorValue c2, int step);

enum GlyphKind : int {
    kGlyphArrowUp = 0,
    kGlyphArrowDown = 1,
    kGlyphArrowLeft = 2,
    kGlyphArrowRight = 3,
    kGlyphGrip = 10,
};
// A small glyph centred in the box (x, y, w, h).
void DrawGlyph(render::Picture& p, int kind, int x, int y, int w, int h, ColorValue color);
// Pixel (x, y) becomes BlendColor(old pixel, colour, percent).
void BlendPixel(render::Picture& p, ColorValue color, int x, int y, int percent);

// A shaded panel with a one-pixel border in colour A; styles 1 to 5 fill it (see the definitions),
// any other style draws only the border. Style 5 has no bottom edge.
void DrawPanel(render::Picture& p, int x, int y, int w, int h, ColorValue a, ColorValue b, ColorValue c,
               int style);

// Prints text at (x, y) in the colour (-1 keeps the picture's text colour); empty text prints nothing.
void PrintText(render::Picture& p, std::string_view text, int x, int y, ColorValue color);
// Word-wrapped text within maxWidth; outHeight receives the height of the lines when measureOnly is
// set, and nothing is drawn then. Colour -1 is the tooltip text colour.
void PrintWrapped(render::Picture& p, std::string_view text, int x, int y, int maxWidth, int& outHeight,
                  ColorValue color, bool measureOnly);

// The raster copy and the constant-alpha blend with stretching.
void CopyBits(render::Picture& target, int x, int y, int w, int h, const render::Picture& source, int sx,
              int sy, render::RasterOp op = render::RasterOp::SrcCopy);
void BlendCopy(render::Picture& target, int x, int y, int w, int h, const render::Picture& source, int sx,
               int sy, int sw, int sh, int alpha);

void TranslucentFill(render::Picture& p, int x, int y, int w, int h, ColorValue color, int alpha);
// A soft shadow on the right and bottom of the box.
void DropShadow(render::Picture& p, int x, int y, int w, int h, ColorValue color);
// Blurs the rectangle with `passes` + 1 smearing passes. `blurDepth` counts the blurs in progress; a
// nested blur (depth above 1 once counted) copies its rectangle back unchanged.
void BlurArea(render::Picture& p, int x, int y, int w, int h, int passes, std::int32_t& blurDepth);

struct RowScrollModel;
// The vertical scroll bar of the row-and-scroll model; stores thumbTop back into the model.
void DrawScrollBar(render::Picture& p, RowScrollModel& model);

// Turns a green-keyed icon into a texture (upper half, black where transparent) and a mask (lower
// half, white where transparent, black where opaque). The picture doubles in height.
void PrepareIcon(render::Picture& icon);

}  // namespace tev::widgets

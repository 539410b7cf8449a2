#pragma once

#include "render/font.h"
#include "render/picture.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tev::render {

// The raster operations over pictures. Every operation clips to the pictures it touches and never
// reads or writes outside a pixel buffer; coordinates outside a picture simply draw nothing there.
// Coordinates are logical pixels of a scaled picture (see Picture), except for PlgBlt and the
// sprites, which the compositor uses on unscaled pictures and which work in the pixels in memory.

// The value GetPixel returns for a point outside the picture (no colour has its top byte set).
inline constexpr Color kInvalidColor = 0xFFFFFFFFu;

Color GetPixel(const Picture& picture, int x, int y);
void SetPixel(Picture& picture, int x, int y, Color color);

// Fills the box between two corners; the corners may come in any order, and the right column and
// bottom row (the larger x and y) are left out, so (0, 0)-(width, height) fills the whole picture.
void FillBox(Picture& picture, int x1, int y1, int x2, int y2, Color color);

// A one-pixel line from (x1, y1) towards (x2, y2) that leaves out its end point.
void DrawLine(Picture& picture, int x1, int y1, int x2, int y2, Color color);

// The outline of the box between two corners, both corners included.
void DrawRectangle(Picture& picture, int x1, int y1, int x2, int y2, Color color);

enum class RasterOp {
    SrcCopy,    // destination = source
    SrcAnd,     // destination = destination AND source
    SrcInvert,  // destination = destination XOR source
};

// Combines the w x h block of `source` at (sx, sy) into `target` at (x, y). Pixels whose source or
// destination lies outside its picture are skipped. The two pictures may be the same one. Between
// pictures of different scales each pixel takes the nearest source pixel.
void BitBlt(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, RasterOp op);

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Maps the source rectangle (sx, sy, sw, sh) onto the parallelogram whose corners are points[0] (the
// image of the source's top-left corner), points[1] (top-right) and points[2] (bottom-left). A
// destination pixel is drawn when its centre lies inside the parallelogram, with the source pixel
// under that centre (nearest-pixel sampling); every other pixel is left untouched. A parallelogram
// with reversed edges draws the source mirrored; a negative source size reads the source mirrored.
// Points further than 2^26 pixels from the origin raise the overflow error.
void PlgBlt(Picture& target, const std::array<Point, 3>& points, const Picture& source, int sx, int sy,
            int sw, int sh);

// An image of palette indices (width x height, row by row, top row first) seen through a colour
// table: each pixel has the colour of its index. Lets a blit read an indexed image without a 32-bit
// copy of it.
struct IndexedSource {
    int width = 0;
    int height = 0;
    const std::uint8_t* indices = nullptr;
    const std::array<Color, 256>* colours = nullptr;
};

// PlgBlt from an indexed source: draws exactly what PlgBlt draws from the picture of its colours.
void PlgBlt(Picture& target, const std::array<Point, 3>& points, const IndexedSource& source, int sx, int sy,
            int sw, int sh);

// A part drawn once and then drawn onto pictures many times through a mask and a texture: the
// palette indices of each row's span [from, to) that the blit drew, and the two colour tables the
// layers see them through. Around the spans the part is transparent: its mask is white there and its
// texture black. At one byte a pixel, and nothing outside the part, many sprites stay in the CPU's
// caches at once.
struct Sprite {
    struct Span {
        std::int32_t from = 0;
        std::int32_t to = 0;  // excluded; no pixel when to <= from
    };
    int width = 0;
    int height = 0;
    const std::array<Color, 256>* maskColours = nullptr;
    const std::array<Color, 256>* textureColours = nullptr;
    std::vector<Span> spans;            // one per row
    std::vector<std::uint8_t> indices;  // width x height, row by row; meaningful within the spans only

    // The layers' pixels, white and black outside the spans. (x, y) must lie inside.
    Color MaskAt(int x, int y) const;
    Color TextureAt(int x, int y) const;
};

// Draws the parallelogram from an indexed image (its own colour table unused) into a width x height
// sprite that sees it through the mask and texture colour tables, which must outlive the sprite:
// each layer holds exactly what a picture filled with white (mask) or black (texture) holds after
// PlgBlt from the image through its table.
void PlgBltSprite(Sprite& sprite, int width, int height, const std::array<Point, 3>& points,
                  const IndexedSource& source, const std::array<Color, 256>& maskColours,
                  const std::array<Color, 256>& textureColours, int sx, int sy, int sw, int sh);

// The smallest rectangle holding every pixel of the sprite whose mask is not white (the pixels a
// draw of it sets), as inclusive sprite coordinates; false when it sets none.
struct PixelBounds {
    int left = 0, top = 0, right = -1, bottom = -1;
};
bool OpaqueBounds(const Sprite& sprite, PixelBounds& bounds);

// Draws the sprite with its top-left corner at (x, y) as BitBlt of its mask layer with SrcAnd and
// then, when `withTexture`, of its texture layer with SrcInvert would, as pictures. Only the spans
// are visited: around them the white mask and black texture leave a 0x00BBGGRR colour as it is.
void DrawSprite(Picture& target, int x, int y, const Sprite& sprite, bool withTexture);

// Blends the source rectangle, stretched to the destination rectangle by nearest-pixel sampling,
// over the destination with a constant alpha (0 keeps the destination, 255 copies the source):
// each channel becomes (source x alpha + destination x (255 - alpha)) / 255, rounded to nearest.
void AlphaBlend(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, int sw,
                int sh, int alpha);

// Blends a tinted copy of `colours` over `target` with a constant alpha (as AlphaBlend does) wherever
// `coverage` is black (0); elsewhere the target stays. Each channel of the tinted colour is
// (colour + 2 x tint) / 3, so the picture keeps its shading in the tint's hue. The three pictures
// must be of one size; otherwise nothing is drawn. A coverage filled white through the raster layer
// costs only the spans drawn on it since.
void BlendTinted(Picture& target, const Picture& colours, const Picture& coverage, Color tint, int alpha);

// Copies the source rectangle, stretched to the destination rectangle by nearest-pixel sampling as
// AlphaBlend samples it; an integral ratio n draws every source pixel as an n x n block. Both sample
// in the pixels in memory, so that a scaled picture shows as much of a scaled source as it holds.
void StretchBlt(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, int sw, int sh);

// Prints text with its top-left corner at (x, y) in the picture's font and text colour, and leaves
// the current position at the start of the next line. Returns false, drawing nothing, when the
// picture has no font.
bool DrawText(Picture& picture, int x, int y, std::string_view text);

// The size of the text in the picture's font, in logical pixels rounded up; zero without a font.
TextSize MeasureText(const Picture& picture, std::string_view text);

}  // namespace tev::render

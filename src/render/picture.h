#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tev::render {

class Font;

// Colours at every interface are 0x00BBGGRR.
using Color = std::uint32_t;

inline constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// A picture: a block of 32-bit pixels with the drawing state the raster operations use (text
// colour, current position, font). Pixels are stored row by row, top row first, each as 0x00BBGGRR.
// Only the raster operations touch the pixel memory.
//
// A picture may be drawn at a scale: each of its width x height logical pixels is then a square of
// scale x scale pixels in memory. The raster operations take logical coordinates and draw every
// logical pixel as its square, text at the size of the picture's font (which the caller opens at
// scale times the logical size, so that text stays sharp), and blits between pictures of different
// scales with nearest-pixel sampling. Row() and pixels() are the pixels in memory.
//
// A picture remembers where the raster operations drew since it was last filled whole: per row a
// span of columns outside which every pixel still has the colour of that fill. A fill with the same
// colour then only needs to cover what was drawn, so clearing a large picture on which little was
// drawn costs little. Writing through the non-const Row() or pixels() bypasses the raster layer: the
// picture then forgets, and its next fill covers all it is asked to.
class Picture {
public:
    Picture() = default;
    // Creates a picture filled with `fill`. Sizes below 0 count as 0; a size beyond the limits of the
    // raster layer raises the overflow error rather than allocating without bound.
    // The scale (kMinPictureScale to kMaxPictureScale) applies to both sides; the limits apply to the
    // pixels in memory.
    Picture(int width, int height, Color fill = 0, int scale = 1);

    // Gives the picture a new size and fills it, reusing the pixel memory where it suffices; the same
    // limits as the constructor apply, and on error the picture is left as it was.
    void Reset(int width, int height, Color fill = 0, int scale = 1);

    // The logical size.
    int width() const { return logicalWidth_; }
    int height() const { return logicalHeight_; }
    int scale() const { return scale_; }
    // The size of the pixels in memory: the logical size times the scale.
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Whether the logical pixel (x, y) lies inside.
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < logicalWidth_ && y < logicalHeight_; }

    // Unchecked access to the pixel rows in memory (0 to pixelHeight() - 1), which the caller clips.
    // Writing access makes the picture forget where it was drawn.
    Color* Row(int y) {
        drawnKnown_ = false;
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    std::vector<Color>& pixels() {
        drawnKnown_ = false;
        return pixels_;
    }
    const std::vector<Color>& pixels() const { return pixels_; }

    // Columns [left, right) of a row; none when right <= left.
    struct DrawnSpan {
        std::int32_t left = 0;
        std::int32_t right = 0;
    };

    // Whether the picture knows where it was drawn since its last whole fill; then every pixel
    // outside the rows' drawn spans has the colour Blank(). Rows and columns are those in memory.
    bool DrawnKnown() const { return drawnKnown_; }
    Color Blank() const { return blank_; }
    // Rows [DrawnTop(), DrawnBottom()) hold every drawn span; meaningful while DrawnKnown().
    int DrawnTop() const { return drawnTop_; }
    int DrawnBottom() const { return drawnBottom_; }
    DrawnSpan DrawnRow(int y) const {
        return y >= drawnTop_ && y < drawnBottom_ ? drawn_[static_cast<std::size_t>(y)] : DrawnSpan{};
    }

    Color textColor = 0;
    int currentX = 0;
    int currentY = 0;
    std::shared_ptr<const Font> font;

private:
    friend struct PictureAccess;  // the raster layer's own access (raster.cpp)

    // The pixels in memory; the logical size is theirs divided by the scale.
    int width_ = 0;
    int height_ = 0;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    int scale_ = 1;
    std::vector<Color> pixels_;
    // While drawnKnown_, every pixel outside the rows' spans has the colour blank_; rows outside
    // [drawnTop_, drawnBottom_) have no span.
    bool drawnKnown_ = true;
    Color blank_ = 0;
    std::vector<DrawnSpan> drawn_;
    int drawnTop_ = 0;
    int drawnBottom_ = 0;
};

// The scales a picture can be drawn at.
inline constexpr int kMinPictureScale = 1;
inline constexpr int kMaxPictureScale = 8;

// The largest picture side the raster layer creates, and the most pixels a picture holds (256 MiB of
// pixel memory).
inline constexpr int kMaxPictureSide = 32767;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

// Whether the raster layer creates a picture of width x height (sizes below 0 count as 0).
inline constexpr bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    return width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels;
}

}  // namespace tev::render

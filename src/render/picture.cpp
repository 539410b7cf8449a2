/*
 * Checks and applies a Picture's size, scale and fill. Reset tests the scale range and the scaled
 * size before touching any member, so a throw leaves the picture as it was. It then stores the
 * logical and memory sizes, refills the pixels and restarts the drawn record with the fill as its
 * blank colour.
 */
#include "render/picture.h"

#include "base/error.h"

#include <string>

namespace tev::render {

namespace {

void CheckSize(int width, int height) {
    if (!PictureSizeAllowed(width, height)) {
        throw OverflowError("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels is larger than the raster layer allows");
    }
}

}  // namespace

Picture::Picture(int width, int height, Color fill, int scale) { Reset(width, height, fill, scale); }

void Picture::Reset(int width, int height, Color fill, int scale) {
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    if (scale < kMinPictureScale || scale > kMaxPictureScale) {
        throw OverflowError("a picture at scale " + std::to_string(scale) + " is beyond the raster layer's scales");
    }
    // Checked in 64 bits before the int products below: 32767 x 8 would exceed the side limit, and
    // here it throws instead of overflowing.
    if (!PictureSizeAllowed(std::int64_t{width} * scale, std::int64_t{height} * scale)) {
        throw OverflowError("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels at scale " + std::to_string(scale) + " is larger than the raster layer allows");
    }
    CheckSize(width * scale, height * scale);
    logicalWidth_ = width;
    logicalHeight_ = height;
    scale_ = scale;
    width = width * scale;
    height = height * scale;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    // Nothing is drawn yet and every pixel is `fill`, so a later whole fill in that colour has
    // nothing to cover.
    drawnKnown_ = true;
    blank_ = fill;
    drawn_.assign(static_cast<std::size_t>(height), DrawnSpan{});
    drawnTop_ = 0;
    drawnBottom_ = 0;
}

}  // namespace tev::render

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

Picture::Picture(int width, int height, Color fill) { Reset(width, height, fill); }

void Picture::Reset(int width, int height, Color fill) {
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    drawnKnown_ = true;
    blank_ = fill;
    drawn_.assign(static_cast<std::size_t>(height), DrawnSpan{});
    drawnTop_ = 0;
    drawnBottom_ = 0;
}

}  // namespace tev::render

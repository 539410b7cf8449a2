#pragma once

#include "render/picture.h"

#include <string_view>

namespace tev::render {

struct TextSize {
    int width = 0;
    int height = 0;
};

// A text face at one size. The raster layer draws and measures text only through this interface;
// the window-system layer supplies a real face, headless runs may have none.
class Font {
public:
    virtual ~Font() = default;
    // Draws UTF-8 text with its top-left corner at (x, y) in `color`, anti-aliased over the existing
    // pixels (transparent background), clipped to the picture.
    virtual void DrawText(Picture& target, int x, int y, std::string_view text, Color color) const = 0;
    // The advance width and the line height of the text.
    virtual TextSize Measure(std::string_view text) const = 0;
};

}  // namespace tev::render

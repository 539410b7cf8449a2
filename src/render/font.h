#pragma once

#include "render/picture.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tev::render {

struct TextSize {
    int width = 0;
    int height = 0;
};

// A box relative to the top-left corner of a text: columns [left, right), rows [top, bottom).
struct TextBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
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
    // A box, relative to the text's top-left corner, outside which DrawText changes no pixel; none
    // when the font cannot tell. A picture remembers where it was drawn only through text whose box
    // is known (see Picture).
    virtual std::optional<TextBox> InkBox(std::string_view text) const {
        static_cast<void>(text);
        return std::nullopt;
    }
};

}  // namespace tev::render

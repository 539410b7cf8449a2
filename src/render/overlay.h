#pragma once

#include "render/picture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::render {

// The output canvas background; a pixel of this colour counts as empty when a frame is trimmed.
inline constexpr Color kCanvasGreen = 0x00FF00u;

// The modes of OverlayLine.
enum class OverlayMode { Line = 0, Outline = 1, FilledBox = 2 };

// A line (end point left out), a rectangle outline or a filled box between two points. Lines and
// outlines always draw in `overlayColor`; only the filled box uses `color`.
void OverlayLine(Picture& picture, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Color color,
                 OverlayMode mode, Color overlayColor);

// Prints the text at (x, y) in the picture's font and text colour; a picture without a font prints
// nothing.
void OverlayText(Picture& picture, std::int32_t x, std::int32_t y, std::string_view text);

// A single-precision number in its shortest decimal form of up to seven significant digits, as the
// overlay shows the view angle: no trailing zeros, "E" before an exponent.
std::string FormatSingle(float value);

}  // namespace tev::render

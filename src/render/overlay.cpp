/*
 * Draws the preview's overlay marks and text through the raster layer and formats numbers for the
 * overlay.
 */
#include "render/overlay.h"

#include "render/raster.h"

#include <cmath>
#include <cstdio>

namespace tev::render {

void OverlayLine(Picture& picture, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Color color,
                 OverlayMode mode, Color overlayColor) {
    // There is no default case, so a mode value outside the three listed draws nothing.
    switch (mode) {
        case OverlayMode::Line:
            DrawLine(picture, x1, y1, x2, y2, overlayColor);
            break;
        case OverlayMode::Outline:
            DrawRectangle(picture, x1, y1, x2, y2, overlayColor);
            break;
        case OverlayMode::FilledBox:
            FillBox(picture, x1, y1, x2, y2, color);
            break;
    }
}

void OverlayText(Picture& picture, std::int32_t x, std::int32_t y, std::string_view text) {
    static_cast<void>(DrawText(picture, x, y, text));
}

std::string FormatSingle(float value) {
    // Whole numbers below ten million print as integers; the overlay shows one on every frame.
    if (value == std::trunc(value) && std::fabs(value) < 1e7f) return std::to_string(static_cast<std::int32_t>(value));
    char buffer[32];
    // %.7G keeps seven significant digits and switches to an exponent where needed, e.g. 1.5e-8f
    // gives "1.5E-08"; NaN and infinity also arrive here, the latter because it fails the 1e7
    // test.
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::string text = buffer;
    const auto e = text.find('E');
    std::string mantissa = text.substr(0, e);
    // Zeros are stripped only after a decimal point, so "1.250000E+10" becomes "1.25E+10" while a
    // mantissa without a point keeps its zeros.
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    if (mantissa == "-0") mantissa = "0";
    if (e == std::string::npos) return mantissa;
    return mantissa + text.substr(e);
}

}  // namespace tev::render

#include "platform/system_colors.h"

#include <array>

namespace tev::platform {

namespace {

// A light desktop scheme: light grey faces, white fields, a blue selection. Every system colour the
// program shows comes from this table.
constexpr std::array<render::Color, 31> kTable = {
    render::Rgb(200, 200, 200),  // 0 scroll bar
    render::Rgb(58, 110, 165),   // 1 desktop
    render::Rgb(153, 180, 209),  // 2 active caption
    render::Rgb(191, 205, 219),  // 3 inactive caption
    render::Rgb(240, 240, 240),  // 4 menu
    render::Rgb(255, 255, 255),  // 5 window
    render::Rgb(100, 100, 100),  // 6 window frame
    render::Rgb(0, 0, 0),        // 7 menu text
    render::Rgb(0, 0, 0),        // 8 window text
    render::Rgb(0, 0, 0),        // 9 caption text
    render::Rgb(180, 180, 180),  // 10 active border
    render::Rgb(244, 247, 252),  // 11 inactive border
    render::Rgb(171, 171, 171),  // 12 application workspace
    render::Rgb(51, 153, 255),   // 13 selection highlight
    render::Rgb(255, 255, 255),  // 14 selection highlight text
    render::Rgb(240, 240, 240),  // 15 button face
    render::Rgb(160, 160, 160),  // 16 button shadow
    render::Rgb(109, 109, 109),  // 17 grey text
    render::Rgb(0, 0, 0),        // 18 button text
    render::Rgb(67, 78, 84),     // 19 inactive caption text
    render::Rgb(255, 255, 255),  // 20 button highlight
    render::Rgb(105, 105, 105),  // 21 three-dimensional dark shadow
    render::Rgb(227, 227, 227),  // 22 three-dimensional light
    render::Rgb(0, 0, 0),        // 23 tooltip text
    render::Rgb(255, 255, 225),  // 24 tooltip background
    render::Rgb(0, 0, 0),        // 25 unused
    render::Rgb(0, 102, 204),    // 26 hot-tracked item
    render::Rgb(185, 209, 234),  // 27 active caption gradient
    render::Rgb(215, 228, 242),  // 28 inactive caption gradient
    render::Rgb(51, 153, 255),   // 29 menu highlight
    render::Rgb(240, 240, 240),  // 30 menu bar
};

}  // namespace

std::optional<render::Color> SystemColor(int index) {
    if (index < 0 || index >= static_cast<int>(kTable.size())) return std::nullopt;
    return kTable[static_cast<std::size_t>(index)];
}

}  // namespace tev::platform

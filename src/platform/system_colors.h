#pragma once

#include "render/picture.h"

#include <optional>

namespace tev::platform {

// Indices of the system colours the toolkit uses.
namespace syscolor {
inline constexpr int kWindow = 5;
inline constexpr int kWindowFrame = 6;
inline constexpr int kWindowText = 8;
inline constexpr int kHighlight = 13;
inline constexpr int kHighlightText = 14;
inline constexpr int kButtonFace = 15;
inline constexpr int kButtonShadow = 16;
inline constexpr int kGrayText = 17;
inline constexpr int kButtonText = 18;
inline constexpr int kButtonHighlight = 20;
inline constexpr int kDarkShadow3D = 21;
inline constexpr int kLight3D = 22;
inline constexpr int kInfoText = 23;
inline constexpr int kInfoBackground = 24;
}  // namespace syscolor

// The RGB value (0x00BBGGRR) of a system colour, from the program's one colour table; nothing for an
// index the table does not hold.
std::optional<render::Color> SystemColor(int index);

}  // namespace tev::platform

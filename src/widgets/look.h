#pragma once

#include <cstdint>

namespace tev::widgets {

// How a control shows the pointer. The values are the ones the controls have always used.
enum class Look : std::int32_t {
    Normal = 0,
    Hover = 1,
    Pressed = 2,         // the left button held with the pointer on the control
    PressedOutside = 3,  // the left button held after the pointer left the control
};

constexpr bool IsPressed(Look look) { return look == Look::Pressed || look == Look::PressedOutside; }

// Pressed or PressedOutside, by where the pointer is.
constexpr Look PressedLook(bool inside) { return inside ? Look::Pressed : Look::PressedOutside; }

}  // namespace tev::widgets

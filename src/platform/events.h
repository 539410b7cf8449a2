#pragma once

#include <cstdint>
#include <string>

namespace tev::platform {

// Key codes of key events. Named keys use the classic virtual-key numbers, so Enter is 13 and Space
// is 32 as the controls expect; letters and digits are their upper-case ASCII codes.
namespace keys {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int kNumpad0 = 96;
inline constexpr int kAdd = 107;       // + on the numeric keypad
inline constexpr int kSubtract = 109;  // - on the numeric keypad
inline constexpr int kF1 = 112;
inline constexpr int kF2 = 113;
inline constexpr int kF5 = 116;
inline constexpr int kOemPlus = 187;   // the = and + key
inline constexpr int kOemMinus = 189;  // the - and _ key
}  // namespace keys

// Mouse button bits, used both for the button of a press or release and for the buttons held.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// Modifier bits.
inline constexpr int kShiftKey = 1;
inline constexpr int kCtrlKey = 2;
inline constexpr int kAltKey = 4;

// One wheel notch, in the units of `Event::wheelDelta`.
inline constexpr int kWheelNotch = 120;

enum class EventType {
    MouseMove,       // x, y; buttons = the buttons held
    MouseDown,       // x, y, button; clicks = 2 for the second press of a double click
    MouseUp,         // x, y, button
    MouseWheel,      // x, y = the last pointer position in the window; wheelDelta
    KeyDown,         // key, shift, repeat
    KeyUp,           // key, shift
    TextInput,       // text (UTF-8), typed or composed by an input method
    FocusGained,     // the window became the active one
    FocusLost,
    Resized,         // x, y = the new client width and height
    Exposed,         // the window's content must be shown again
    PointerLeft,     // the pointer left the client area (also for a window on top of it)
    CloseRequested,  // the user asked to close the window
};

// One window-system event, already addressed to a window by its id.
struct Event {
    EventType type = EventType::MouseMove;
    std::uint32_t windowId = 0;
    int x = 0;
    int y = 0;
    int button = 0;
    int buttons = 0;
    int shift = 0;
    int clicks = 1;
    int wheelDelta = 0;  // kWheelNotch per notch, positive when the wheel turns away from the user
    int key = 0;
    bool repeat = false;
    std::string text;
};

}  // namespace tev::platform

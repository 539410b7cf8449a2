#pragma once

#include "platform/platform.h"
#include "render/picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

struct SDL_Window;

namespace tev::platform {

// A colour as 0x00RRGGBB, the order of the usual 32-bit display and of SDL's ARGB formats.
inline constexpr std::uint32_t Xrgb(render::Color c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The file descriptor of the connection to the X display that shows the window, which becomes
// readable when the display sends anything; -1 on another window system.
int DisplayConnectionFd(SDL_Window* window);

// A test of whether the X library holds events it has read from the connection of the display that
// shows the window which SDL has not taken yet, asked without reading or writing. Always false on
// another window system.
std::function<bool()> DisplayEventCheck(SDL_Window* window);

// Shows pictures in a window on an X display without waiting for the display to confirm each one.
// SDL's window surface waits for a round trip after every update, which wakes the program a second
// time for every frame it shows; this one sends the changed rectangles and flushes.
class DirectPresenter {
public:
    virtual ~DirectPresenter() = default;
    // Copies the rectangles of the picture's pixels in memory (clipped to them and to the width x
    // height client area) into the window.
    virtual void Present(const render::Picture& picture, std::span<const Rect> rects, int width, int height) = 0;
};

// A presenter for the window, or none when the window is not on an X display or its pixel format
// is one this presenter does not write (the caller keeps SDL's window surface then).
std::unique_ptr<DirectPresenter> CreateDirectPresenter(SDL_Window* window);

// The dots per inch of the X display named by DISPLAY: the Xft.dpi resource when the desktop sets
// one, else from the first screen's size in pixels and millimetres; 0 without an X display.
double X11DisplayDpi();

}  // namespace tev::platform

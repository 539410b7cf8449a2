// Apart from the rest of the SDL platform: the window-system headers define macros (Bool, Status,
// None, ...) that must not reach other code.
#include "platform/sdl/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

namespace tev::platform {

int DisplayConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        return ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return -1;
}

double X11DisplayDpi() {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    double dpi = 0;
    if (const char* resource = XGetDefault(display, "Xft", "dpi"); resource != nullptr) {
        char* end = nullptr;
        const double value = std::strtod(resource, &end);
        if (end != resource && value > 0 && value < 10000) dpi = value;
    }
    if (dpi == 0) {
        const int screen = DefaultScreen(display);
        const int millimetres = DisplayWidthMM(display, screen);
        if (millimetres > 0) dpi = DisplayWidth(display, screen) * 25.4 / millimetres;
    }
    XCloseDisplay(display);
    return dpi;
#else
    return 0;
#endif
}

}  // namespace tev::platform

// Apart from the rest of the SDL platform: the window-system headers define macros (Bool, Status,
// None, ...) that must not reach other code.
#include "platform/sdl/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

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

}  // namespace tev::platform

#pragma once

struct SDL_Window;

namespace tev::platform {

// The file descriptor of the connection to the X display that shows the window, which becomes
// readable when the display sends anything; -1 on another window system.
int DisplayConnectionFd(SDL_Window* window);

}  // namespace tev::platform

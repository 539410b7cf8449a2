#pragma once

struct SDL_Window;

namespace tev::platform {

// The file descriptor of the connection to the X display that shows the window, which becomes
// readable when the display sends anything; -1 on another window system.
int DisplayConnectionFd(SDL_Window* window);

// The dots per inch of the X display named by DISPLAY: the Xft.dpi resource when the desktop sets
// one, else from the first screen's size in pixels and millimetres; 0 without an X display.
double X11DisplayDpi();

}  // namespace tev::platform

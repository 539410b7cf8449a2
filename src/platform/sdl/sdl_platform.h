#pragma once

#include "platform/platform.h"

#include <memory>

namespace tev::platform {

// The window system on SDL2 (windows, input, clock, sound, clipboard) with FreeType and fontconfig
// for text. Raises error 5 naming the cause when no display can be opened.
std::unique_ptr<Platform> CreateSdlPlatform();

}  // namespace tev::platform

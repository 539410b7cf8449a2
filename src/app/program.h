#pragma once

#include <filesystem>

namespace tev::app {

// The exit statuses of the window program besides 0 (closed by the user), 1 (could not start or
// failed) and 2 (wrong arguments).
inline constexpr int kExitNoDisplay = 3;

}  // namespace tev::app

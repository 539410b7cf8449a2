#pragma once

#include <filesystem>

namespace tev::app {

// The exit statuses of the window program besides 0 (closed by the user), 1 (could not start or
// failed) and 2 (wrong arguments).
inline constexpr int kExitNoDisplay = 3;

// The lock file that keeps a second copy of the window program from running on the same
// application folder: in the user's runtime folder (else the temporary folder), named after the
// user and the folder's absolute path.
std::filesystem::path InstanceLockFile(const std::filesystem::path& appFolder);

}  // namespace tev::app

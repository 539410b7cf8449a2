#pragma once

#include "platform/platform.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::platform {

// The file-system services both window-system implementations share.
std::optional<std::string> LookUpEnvironment(std::string_view name);
bool PathExists(const std::filesystem::path& path);
// "/" and, when HOME names a folder other than "/", the home folder shown as "~".
std::vector<Drive> SystemDrives();
std::vector<std::string> ListSubfolders(const std::string& folder);
std::vector<std::string> ListFiles(const std::string& folder);

}  // namespace tev::platform

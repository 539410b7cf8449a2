#pragma once

#include "platform/file_watch.h"

#include <memory>

namespace tev::platform {

// The file watch of the SDL platform, on Linux inotify: one watch per folder of the watched files,
// read without waiting. When inotify cannot be set up the watch reports no changes and SetFiles
// returns false.
std::unique_ptr<FileWatch> CreateInotifyFileWatch();

}  // namespace tev::platform

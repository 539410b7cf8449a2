#pragma once

#include <filesystem>
#include <vector>

namespace tev::platform {

// Tells when files change on disk. The folders of the files are watched, not the files themselves,
// so that a file replaced by renaming another over it (as editors save through a temporary file) is
// seen as well as one written in place, created or removed.
class FileWatch {
public:
    virtual ~FileWatch() = default;
    // Watches these files from now on, in place of the ones before (none: watches nothing). Returns
    // false when the folder of a file cannot be watched; the other files are watched still.
    virtual bool SetFiles(const std::vector<std::filesystem::path>& files) = 0;
    // Whether a watched file was written, created, replaced, removed or touched since the last call.
    // Does not wait.
    virtual bool TakeChanges() = 0;
};

}  // namespace tev::platform

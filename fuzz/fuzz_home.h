#pragma once

// The application folder a fuzz target writes frames into: made once per process in the temporary
// folder, with empty chars and pic folders, and removed when the process ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace tev::fuzzing {

inline const std::filesystem::path& FuzzHome() {
    namespace fs = std::filesystem;
    static const fs::path home = [] {
        std::string pattern = (fs::temp_directory_path() / "tev-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        const fs::path folder(pattern);
        fs::create_directories(folder / "chars");
        fs::create_directories(folder / "pic");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(FuzzHome(), ec);
        });
        return folder;
    }();
    return home;
}

// Empties the pic folder for the next input.
inline void EmptyPicFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FuzzHome() / "pic", ec);
    std::filesystem::create_directories(FuzzHome() / "pic", ec);
}

}  // namespace tev::fuzzing

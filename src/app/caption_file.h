#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tev::app {

inline constexpr int kCaptionCount = 31;
inline constexpr const char* kCaptionFileName = "tev.ini";

// The captions of the windows and the interface font, read from the caption file "tev.ini".
struct CaptionTable {
    std::array<std::string, kCaptionCount> UiText;
    std::string UiFontName;
    std::int32_t UiCharset = 0;
};

// Reads the lines of a caption file: chr[n]=value lines set UiText[n]; a later line for the same
// index wins; negative indices and indices beyond the table are ignored. `windowFont` is the font
// used when entry 0 is empty.
CaptionTable ReadCaptionLines(const std::vector<std::string>& lines, const std::string& windowFont);

// Reads "tev.ini" from the application folder; raises error 53 naming the file when it is missing.
CaptionTable ReadCaptionFile(const std::filesystem::path& appFolder, const std::string& windowFont);

}  // namespace tev::app

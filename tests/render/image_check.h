#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tev::render::testing {

// What ImageMagick's identify, a reader nobody here wrote, makes of an image file: "WIDTH HEIGHT
// DEPTH" or nothing when identify is missing. A file it cannot read gives its error text.
inline std::optional<std::string> Identify(const std::filesystem::path& file) {
    if (std::system("command -v identify > /dev/null 2>&1") != 0) return std::nullopt;
    const std::string command = "identify -format '%w %h %z' '" + file.string() + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) out += buffer.data();
    ::pclose(pipe);
    return out;
}

// The standard output of a shell command, or nothing when it fails to run or ends with a status
// other than 0.
inline std::optional<std::string> CommandOutput(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return out;
}

// A 64-bit FNV-1a hash of bytes, for golden comparisons of written files.
inline std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace tev::render::testing

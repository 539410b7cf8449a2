#pragma once

#include "render/picture.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tev::app::testing {

// FNV-1a over the pixels of a window's canvas, with its size: one number for "the window looks
// exactly as before".
inline std::string CanvasDigest(const render::Picture& canvas) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<std::uint64_t>(canvas.width()));
    mix(static_cast<std::uint64_t>(canvas.height()));
    for (const render::Color c : canvas.pixels()) mix(c);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace tev::app::testing

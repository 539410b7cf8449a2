#pragma once

#include "formats/bmp_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tev::formats {

// One picture of an animated GIF: the whole canvas in palette indices, its colour table and how
// long it shows, in hundredths of a second.
struct GifFrame {
    std::vector<std::uint8_t> indices;  // width x height of the animation, top row first
    Palette palette{};
    std::int32_t delay = 0;
};

// An animation that loops forever. With `transparentZero`, index 0 is transparent in every frame and
// each frame replaces the one before it whole (the canvas is cleared between frames).
struct GifAnimation {
    int width = 0;
    int height = 0;
    bool transparentZero = true;
    std::vector<GifFrame> frames;
};

// The GIF89a bytes of `animation`: the first frame's colour table is the global one, and a frame
// whose table differs carries its own. Raises tev::Error (321) for an empty animation, a canvas
// outside 1 to 65535 on a side, a frame of the wrong size or a delay outside 0 to 65535.
std::string EncodeGif(const GifAnimation& animation);

}  // namespace tev::formats

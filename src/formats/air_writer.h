#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tev::formats {

// One element of an action: the sprite it shows and for how many engine ticks (1/60 s).
struct AirElement {
    std::int32_t group = 0;
    std::int32_t image = 0;
    std::int32_t ticks = 1;
};

// An action: its number, the name of the animation it comes from (written as a comment) and its
// elements, which loop.
struct AirAction {
    std::int64_t number = 0;
    std::string name;
    std::vector<AirElement> elements;
};

// Engine ticks for a span of preview ticks: a preview tick is 15 ms and an engine tick 1/60 s, so
// (9 t + 5) div 10, and at least 1.
std::int32_t EngineTicks(std::int64_t previewTicks);

// How long each written frame is shown, in preview ticks, when the frames were written at the
// increasing frame counts `frames` of an animation whose scan repeats every `period` ticks: up to the
// next frame, and for the last up to the first frame of the next period. Empty for no frames.
std::vector<std::int64_t> FrameDurations(std::span<const std::int64_t> frames, std::int64_t period);

// The animation file: a comment naming `title`, then the actions in increasing number, each as
// "[Begin Action n]", a comment with its name and one "group, image, 0, 0, ticks" line per element.
// Lines end in CR LF; names are written in Windows-1252 where the code page holds them. Two actions
// with the same number raise error 457 naming both.
std::string EncodeAir(std::vector<AirAction> actions, const std::string& title);

}  // namespace tev::formats

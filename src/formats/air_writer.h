#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tev::formats {

// A collision box relative to the sprite's axis: x grows forward, y is negative above the axis;
// right and bottom lie one past the last pixel.
struct ClsnBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const ClsnBox&, const ClsnBox&) = default;
};

// One element of an action: the sprite it shows, for how many engine ticks (1/60 s; -1 holds it
// until the state changes), and its hurt (Clsn2) and attack (Clsn1) boxes.
struct AirElement {
    std::int32_t group = 0;
    std::int32_t image = 0;
    std::int32_t ticks = 1;
    std::vector<ClsnBox> hurt;
    std::vector<ClsnBox> attack;
};

// An action: its number, the name of the animation it comes from (written as a comment) and its
// elements, which loop from element `loopStart`.
struct AirAction {
    std::int64_t number = 0;
    std::string name;
    std::vector<AirElement> elements;
    std::size_t loopStart = 0;
};

// The smallest box holding both.
ClsnBox Union(const ClsnBox& a, const ClsnBox& b);

// Merges boxes until at most `most` remain: each time the pair whose merged box adds the least area
// (area(merged) - area(a) - area(b) + area(a and b)); on a tie the pair that comes first (lowest
// first index, then lowest second). The merged box takes the first one's place.
std::vector<ClsnBox> MergeBoxes(std::vector<ClsnBox> boxes, std::size_t most);

// Engine ticks for a span of preview ticks: a preview tick is 15 ms and an engine tick 1/60 s, so
// (9 t + 5) div 10, and at least 1.
std::int32_t EngineTicks(std::int64_t previewTicks);

// How long each written frame is shown, in preview ticks, when the frames were written at the
// increasing frame counts `frames` of an animation whose scan repeats every `period` ticks: up to the
// next frame, and for the last up to the first frame of the next period. Empty for no frames.
std::vector<std::int64_t> FrameDurations(std::span<const std::int64_t> frames, std::int64_t period);

// The animation file: a comment naming `title`, then the actions in increasing number, each as
// "[Begin Action n]", a comment with its name and one "group, image, 0, 0, ticks" line per element.
// Before an element: "Loopstart" where the action loops back to it (after the first), its hurt
// boxes where they differ from the element before it ("Clsn2Default:" when the elements after it
// share them, else "Clsn2:"; "Clsn2: 0" for none under another default), and its attack boxes
// ("Clsn1:") where it has any.
// Lines end in CR LF; names are written in Windows-1252 where the code page holds them. Two actions
// with the same number raise error 457 naming both.
std::string EncodeAir(std::vector<AirAction> actions, const std::string& title);

}  // namespace tev::formats

#pragma once

#include "model/character_model.h"

#include <cstdint>
#include <vector>

namespace tev::model {

// When a part's keys repeat: the ticks before the repeating stretch begins (`lead`), and its length
// (`period`). A key lasts its ticks, a key of fewer than 1 tick lasts 1 (it is loaded and skipped);
// after the last key play goes on at the track's loop key, and a loop key of 0 passes through the
// empty key 0 for one tick. A track without keys has period 0.
struct TrackTiming {
    std::int64_t lead = 0;
    std::int64_t period = 0;
};

TrackTiming TimingOfTrack(const TrackType& track);

// When a whole animation repeats: after the longest lead of its parts, every common multiple of their
// periods (the least one, unless it exceeds kLongestCycle; then `capped` is set and `ticks` is the
// longest period). `parts[p]` is part p's own timing, for p = 1 to PartCount; `ticks` is 0 when no part
// has keys. Ticks count passes since the animation was entered: pass 0 applies every part's first key.
struct AnimationCycle {
    std::int64_t lead = 0;
    std::int64_t ticks = 0;
    bool capped = false;
    std::vector<TrackTiming> parts;

    // Whether the parts with keys repeat after different numbers of ticks.
    bool PartsDisagree() const;
    // Where pass `tick` falls in the animation: itself within the lead, else lead + its place in the cycle.
    std::int64_t Position(std::int64_t tick) const;
};

inline constexpr std::int64_t kLongestCycle = 100000;

AnimationCycle CycleOf(const AnimSetType& set);

}  // namespace tev::model

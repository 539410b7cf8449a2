/*
 * Works out when an animation's per-part key tracks repeat. TimingOfTrack sums a track's key ticks
 * into a lead and a looping period. CycleOf combines the timings of all parts into one cycle
 * through their least common multiple. Position folds a pass count into that cycle.
 */
#include "model/animation_cycle.h"

#include <algorithm>
#include <numeric>

namespace tev::model {

namespace {

std::int64_t KeyTicks(const KeyType& key) { return std::max<std::int64_t>(key.ticks, 1); }

}  // namespace

TrackTiming TimingOfTrack(const TrackType& track) {
    const auto last = std::min<std::int64_t>(track.keyLast, static_cast<std::int64_t>(track.key.size()) - 1);
    if (last < 1) return {};
    TrackTiming timing;
    const std::int64_t loop = std::clamp<std::int64_t>(track.loopKey, 0, last);
    for (std::int64_t k = 1; k <= last; ++k) {
        const std::int64_t ticks = KeyTicks(track.key[static_cast<std::size_t>(k)]);
        // Example: keys 1 to 3 of 2, 3 and 4 ticks with loop key 2 give lead 2 and period 3 + 4 =
        // 7. With loop key 0 the lead is 0 and the period is 2 + 3 + 4 + 1 = 10.
        if (loop >= 1 && k < loop) {
            timing.lead += ticks;
        } else {
            timing.period += ticks;
        }
    }
    if (loop == 0) timing.period += 1;  // the empty key 0 between the last key and key 1
    return timing;
}

bool AnimationCycle::PartsDisagree() const {
    std::int64_t seen = 0;
    for (const TrackTiming& part : parts) {
        if (part.period == 0) continue;
        if (seen != 0 && part.period != seen) return true;
        seen = part.period;
    }
    return false;
}

std::int64_t AnimationCycle::Position(std::int64_t tick) const {
    // With lead 2 and 7 ticks, pass 10 falls at 2 + (10 - 2) % 7 = 3.
    if (ticks <= 0 || tick < lead) return tick;
    return lead + (tick - lead) % ticks;
}

AnimationCycle CycleOf(const AnimSetType& set) {
    AnimationCycle cycle;
    cycle.parts.resize(set.track.size());
    std::int64_t longest = 0;
    for (std::size_t p = 1; p < set.track.size(); ++p) {
        const TrackTiming timing = TimingOfTrack(set.track[p]);
        cycle.parts[p] = timing;
        if (timing.period == 0) continue;
        cycle.lead = std::max(cycle.lead, timing.lead);
        longest = std::max(longest, timing.period);
        // Once the least common multiple has passed kLongestCycle it is no longer extended. Later
        // periods then only feed `longest`, which replaces the ticks after the loop.
        if (cycle.capped) continue;
        cycle.ticks = cycle.ticks == 0 ? timing.period : std::lcm(cycle.ticks, timing.period);
        cycle.capped = cycle.ticks > kLongestCycle;
    }
    if (cycle.capped) cycle.ticks = longest;
    return cycle;
}

}  // namespace tev::model

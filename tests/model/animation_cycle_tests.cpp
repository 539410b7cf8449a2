/*
 * Checks TimingOfTrack, which gives a track's lead (the ticks played once before the loop) and its
 * period. It also checks CycleOf, which combines a set's tracks into one cycle whose length is the
 * least common multiple of the periods. Position maps any tick to its place in that cycle.
 */
#include "model/animation_cycle.h"

#include <gtest/gtest.h>

#include <vector>

namespace tev::model {
namespace {

// Key 0 stays an empty slot, and keys 1 to n get the given ticks.
TrackType Track(const std::vector<std::int32_t>& ticks, std::int32_t loopKey) {
    TrackType track;
    track.key.resize(1);
    for (const std::int32_t t : ticks) {
        KeyType key;
        key.ticks = t;
        track.key.push_back(key);
    }
    track.keyLast = static_cast<std::int32_t>(ticks.size());
    track.loopKey = loopKey;
    return track;
}

TEST(AnimationCycle, TimesTracksAsThePassPlaysThem) {
    struct Case {
        std::vector<std::int32_t> ticks;
        std::int32_t loopKey;
        std::int64_t lead, period;
    };
    const std::vector<Case> cases = {
        {{3, 2}, 0, 0, 6},        // keys 1-3, 4-5, the empty key on 6
        {{3, 2}, 1, 0, 5},        // straight back to key 1
        {{3, 2, 4}, 2, 3, 6},     // key 1 only once
        {{0, -5, 2}, 1, 0, 4},    // keys under one tick are loaded and skipped in one tick
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TrackTiming timing = TimingOfTrack(Track(c.ticks, c.loopKey));
        EXPECT_EQ(timing.lead, c.lead) << c.ticks.size() << " keys, loop " << c.loopKey;
        EXPECT_EQ(timing.period, c.period) << c.ticks.size() << " keys, loop " << c.loopKey;
    }
}

TEST(AnimationCycle, CombinesPartsAndPlacesTicks) {
    AnimSetType set;
    set.track = {TrackType{}, Track({4, 6}, 1), Track({}, 0), Track({3, 5, 7}, 2)};
    const AnimationCycle cycle = CycleOf(set);
    // Track 1 has lead 0 and period 10, and track 3 plays its first key once, giving lead 3 and
    // period 12. The empty track counts for neither. Position keeps ticks under the lead, then
    // wraps by 60, so 63 maps back to 3.
    EXPECT_EQ(cycle.lead, 3);
    EXPECT_EQ(cycle.ticks, 60);  // lcm(10, 12)
    EXPECT_TRUE(cycle.PartsDisagree());
    EXPECT_EQ(cycle.Position(2), 2);
    EXPECT_EQ(cycle.Position(63), 3);
    EXPECT_EQ(cycle.Position(64), 4);

    set.track[3] = Track({5, 5}, 1);
    // With both periods 10 and no lead, the parts agree.
    EXPECT_FALSE(CycleOf(set).PartsDisagree());

    // Periods whose common multiple runs away are not multiplied out.
    set.track = {TrackType{}, Track({99991}, 1), Track({99989}, 1)};
    // 99991 and 99989 are odd and differ by 2, so their common multiple is their product, near
    // 10^10. The cycle is capped at the longer period instead.
    const AnimationCycle wide = CycleOf(set);
    EXPECT_TRUE(wide.capped);
    EXPECT_EQ(wide.ticks, 99991);
}

}  // namespace
}  // namespace tev::model

#include "anim/auto_scan.h"

#include "character_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace tev::anim {
namespace {

using testing::Character;
using testing::Definition;
using testing::PartBlock;

// A one-part character whose animations are given as lists of lines between the opening and the
// closing line.
Character WithAnimations(const std::vector<std::vector<std::string>>& anims) {
    std::vector<std::string> lines;
    for (std::size_t a = 0; a < anims.size(); ++a) {
        lines.push_back("part.anim[anim" + std::to_string(a) + "]");
        lines.insert(lines.end(), anims[a].begin(), anims[a].end());
        lines.push_back(")");
    }
    Character c(Definition({PartBlock(1, "body", {})}, lines));
    c.view.AutoScan = true;
    return c;
}

struct Scanner {
    Character& c;

    // Runs the step once for each AnimFrame value in [first, last] and returns the frames on which
    // an entry fired, with the entry that fired.
    std::vector<std::pair<int, int>> Run(int first, int last) {
        std::vector<std::pair<int, int>> fired;
        for (int f = first; f <= last; ++f) {
            if (Step(f)) fired.emplace_back(f, c.state.scanState.AnimScanPos[static_cast<std::size_t>(c.model.CurrentAnim)]);
        }
        return fired;
    }

    bool Step(int frame) {
        c.model.AnimFrame = frame;
        c.view.OutputRequested = false;
        AutoScanStep(c.model, c.view, c.state.scanState, c.hooks);
        return c.view.OutputRequested;
    }
};

using Fired = std::vector<std::pair<int, int>>;

TEST(ScanFiring, FiresOnceAtItsPositionUntilReEntered) {
    Character c = WithAnimations({{"scan = 0, 12, 5"}, {"scan = 0, 12, 5"}});
    Scanner s{c};
    EXPECT_EQ(s.Run(0, 40), (Fired{{5, 0}}));
    // Selecting the same animation again resets neither the entries nor the scan state.
    SelectAnim(c.model, c.state, 0);
    EXPECT_EQ(s.Run(0, 40), Fired{});
    // Entering another animation and coming back makes the entry fire again.
    SelectAnim(c.model, c.state, 1);
    EXPECT_EQ(s.Run(0, 6), (Fired{{5, 0}}));
    SelectAnim(c.model, c.state, 0);
    EXPECT_EQ(s.Run(0, 6), (Fired{{5, 0}}));
}

TEST(ScanFiring, PositionBeyondThePeriodNeverFires) {
    Character c = WithAnimations({{"scan = 0, 12, 17"}});
    Scanner s{c};
    EXPECT_EQ(s.Run(0, 100), Fired{});
}

TEST(ScanFiring, NegativeRemaindersFollowTheSignOfTheDistance) {
    // (0 - 10) % 10 is 0: the entry at position 0 already fires at frame 0.
    Character zero = WithAnimations({{"scan = 10, 20, 0"}});
    EXPECT_EQ((Scanner{zero}.Run(0, 30)), (Fired{{0, 0}}));
    // Position 3 cannot match before frame 10: frame 3 gives -7.
    Character three = WithAnimations({{"scan = 10, 20, 3"}});
    EXPECT_EQ((Scanner{three}.Run(0, 30)), (Fired{{13, 0}}));
    // A negative position matches the frames before `from`: -3 at frame 7 = 10 - 3.
    Character before = WithAnimations({{"scan = 10, 20, -3"}});
    EXPECT_EQ((Scanner{before}.Run(0, 30)), (Fired{{7, 0}}));
}

TEST(ScanFiring, OneEntryPerFrameTheLowestIndexFirst) {
    Character c = WithAnimations({{"scan = 0, 10, 2", "scan = 0, 5, 2"}});
    EXPECT_EQ((Scanner{c}.Run(0, 12)), (Fired{{2, 0}, {7, 1}}));
}

TEST(ScanFiring, FrozenFrameFiresNoSecondEntry) {
    Character c = WithAnimations({{"scan = 0, 10, 2", "scan = 0, 20, 2"}});
    Scanner s{c};
    EXPECT_TRUE(s.Step(2));
    EXPECT_FALSE(s.Step(2));  // paused: AnimFrame does not move
    EXPECT_FALSE(s.Step(2));
    EXPECT_EQ(s.Run(3, 25), (Fired{{22, 1}}));
}

TEST(ScanFiring, ZeroAndNonPositivePeriodsNeverFire) {
    Character c = WithAnimations({{"scan = 5, 5, 0", "scan = -5, 0, 0", "scan = 3, 3, 3"}});
    EXPECT_EQ((Scanner{c}.Run(-10, 20)), Fired{});
}

TEST(ScanFiring, ExtremeEntriesDoNotOverflow) {
    // The period 2^32 - 1 and the distances from `from` do not fit 32 bits; the step still computes
    // them exactly: frame -1 lies 2^31 - 1 frames after `from`.
    Character c = WithAnimations({{"scan = -2147483648, 2147483647, 2147483647"}});
    Scanner s{c};
    EXPECT_EQ(s.Run(-3, 3), (Fired{{-1, 0}}));
    EXPECT_FALSE(s.Step(std::numeric_limits<std::int32_t>::max()));
}

TEST(ScanFiring, BackwardPeriodUsesTheTruncatingRemainder) {
    // to < from: the period is negative; remainders keep the sign of the distance from `from`.
    Character c = WithAnimations({{"scan = 20, 10, 4"}});
    EXPECT_EQ((Scanner{c}.Run(0, 40)), (Fired{{24, 0}}));
}

TEST(ScanGuards, NothingHappensWithoutASelectedAnimationOrWhileHalted) {
    Character c = WithAnimations({{"scan = 0, 12, 5"}});
    SelectAnim(c.model, c.state, -1);
    Scanner s{c};
    EXPECT_FALSE(s.Step(5));
    c.model.CurrentAnim = 0;
    c.view.EngineHalted = true;
    EXPECT_FALSE(s.Step(5));
    c.view.EngineHalted = false;
    EXPECT_TRUE(s.Step(5));
}

TEST(ScanGuards, NoScanLinesNoGroupNumberWithTheListOn) {
    Character c = WithAnimations({{"scannum = 5", "scan = 0, 12, 5"}, {"scan = 0, 12, 5"}, {"1, 0, 5"}});
    c.hooks.listOpen = true;
    SelectAnim(c.model, c.state, 1);
    Scanner s{c};
    EXPECT_FALSE(s.Step(5));  // no group number while the list is on: not scanned at all
    EXPECT_TRUE(c.hooks.listLines.empty());
    EXPECT_EQ(c.state.scanState.lastAnim, 0);

    c.hooks.listOpen = false;
    EXPECT_TRUE(s.Step(5));  // with the list off it is scanned
    SelectAnim(c.model, c.state, 2);
    EXPECT_FALSE(s.Step(5));  // no scan lines
    EXPECT_EQ(c.state.scanState.lastAnim, 1);
}

TEST(ScanSeparator, WrittenWhenTheAnimationChangesWhileTheListIsOpen) {
    Character c = WithAnimations({{"scannum = 1", "scan = 0, 50, 1"},
                                  {"scannum = 2", "scan = 0, 50, 1"},
                                  {"scannum = 3", "scan = 0, 50, 1"},
                                  {"scannum = 4", "scan = 0, 50, 1"}});
    c.hooks.listOpen = true;
    Scanner s{c};
    EXPECT_EQ(s.Run(0, 1), (Fired{{1, 0}}));
    EXPECT_TRUE(c.hooks.listLines.empty());  // animation 0 counts as unchanged at start

    SelectAnim(c.model, c.state, 2);
    EXPECT_EQ(s.Run(0, 1), (Fired{{1, 0}}));
    SelectAnim(c.model, c.state, 3);
    EXPECT_EQ(s.Run(0, 1), (Fired{{1, 0}}));
    SelectAnim(c.model, c.state, 2);
    EXPECT_EQ(s.Run(0, 1), (Fired{{1, 0}}));  // animation 2's entry was reset on re-entry
    EXPECT_EQ(c.hooks.listLines, (std::vector<std::string>{";--------", ";--------", ";--------"}));

    c.hooks.listOpen = false;
    SelectAnim(c.model, c.state, 3);
    EXPECT_EQ(s.Run(0, 1), (Fired{{1, 0}}));
    EXPECT_EQ(c.hooks.listLines.size(), 3u);
}

TEST(ScanSeparator, AFailedWriteThatStopsAutoScanRequestsNoFrame) {
    Character c = WithAnimations({{"scannum = 1", "scan = 0, 50, 0"}, {"scannum = 2", "scan = 0, 50, 0"}});
    c.hooks.listOpen = true;
    // The window reports a failed write in the message box, which switches Auto Scan off.
    c.hooks.onListLine = [&] { c.view.AutoScan = false; };
    SelectAnim(c.model, c.state, 1);
    Scanner s{c};
    EXPECT_FALSE(s.Step(0));
    EXPECT_EQ(c.hooks.listLines.size(), 1u);
}

TEST(ScanSeparator, EntriesResetOnEntryEvenWithTheListClosed) {
    Character c = WithAnimations({{"scan = 0, 50, 1"}, {"scan = 0, 50, 1"}});
    Scanner s{c};
    EXPECT_TRUE(s.Step(1));
    EXPECT_TRUE(ScanEntryDone(c.state.scanState, 0, 0));
    SelectAnim(c.model, c.state, 1);
    EXPECT_EQ(s.Run(0, 1), (Fired{{1, 0}}));
    EXPECT_TRUE(ScanEntryDone(c.state.scanState, 0, 0));  // left as it was
    SelectAnim(c.model, c.state, 0);
    s.Step(0);
    EXPECT_FALSE(ScanEntryDone(c.state.scanState, 0, 0));
    EXPECT_TRUE(c.hooks.listLines.empty());
}

TEST(ScanSeparator, ANewAnimationOnTheSameFrameNumberWaitsForTheNextFrame) {
    // The frame state is kept across the change: an entry fired on frame 1 blocks every other firing
    // on frame 1, even one of the newly entered animation.
    Character c = WithAnimations({{"scan = 0, 50, 1"}, {"scan = 0, 50, 1"}});
    Scanner s{c};
    EXPECT_TRUE(s.Step(1));
    c.model.CurrentAnim = 1;
    EXPECT_FALSE(s.Step(1));
    EXPECT_EQ(s.Run(2, 60), (Fired{{51, 0}}));
}

// The step finds the entries of a frame through their next matching frames; it must fire exactly
// what walking every entry on every call fires. Checked against that walk over random entries and
// frame sequences that count on, stand still (paused), skip frames, start again at 0, and change
// the animation.
TEST(ScanFiring, TheScheduleFiresWhatWalkingEveryEntryFires) {
    std::mt19937 random(20261207);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::vector<std::string>> anims(2);
        for (auto& lines : anims) {
            for (int e = pick(1, 12); e > 0; --e) {
                const int from = pick(-6, 8);
                lines.push_back("scan = " + std::to_string(from) + ", " + std::to_string(from + pick(-9, 9)) + ", " +
                                std::to_string(pick(-9, 9)));
            }
        }
        Character c = WithAnimations(anims);
        // The walk over every entry, on copies of the entries and the step's state.
        const std::vector<std::vector<model::ScanType>> entries = {c.model.AnimSet[0].scan, c.model.AnimSet[1].scan};
        std::vector<std::vector<bool>> done = {std::vector<bool>(entries[0].size()), std::vector<bool>(entries[1].size())};
        std::int32_t lastFrame = 0, lastAnim = 0;
        bool firedThisFrame = false;
        const auto walk = [&](std::int32_t a, std::int32_t frame) {
            auto& marks = done[static_cast<std::size_t>(a)];
            if (lastAnim != a) {
                lastAnim = a;
                std::fill(marks.begin(), marks.end(), false);
            }
            if (lastFrame != frame) lastFrame = frame, firedThisFrame = false;
            const auto& list = entries[static_cast<std::size_t>(a)];
            for (std::size_t i = 0; i < list.size(); ++i) {
                const auto& e = list[i];
                const std::int64_t period = std::int64_t{e.to} - e.from;
                if (e.to <= 0 || marks[i] || period == 0 || firedThisFrame) continue;
                if ((std::int64_t{frame} - e.from) % period == e.at) {
                    firedThisFrame = true;
                    marks[i] = true;
                    return static_cast<int>(i);
                }
            }
            return -1;
        };
        Scanner s{c};
        std::int32_t frame = 0;
        for (int call = 0; call < 300; ++call) {
            const int move = pick(0, 19);
            if (move == 0) {
                SelectAnim(c.model, c.state, pick(0, 1));
                frame = 0;
            } else if (move == 1) {
                frame = 0;
            } else if (move == 2) {
                frame += pick(2, 30);
            } else if (move > 3) {
                ++frame;
            }
            const bool fired = s.Step(frame);
            const int expected = walk(c.model.CurrentAnim, frame);
            ASSERT_EQ(fired ? c.state.scanState.AnimScanPos[static_cast<std::size_t>(c.model.CurrentAnim)] : -1, expected)
                << "call " << call << " frame " << frame;
        }
    }
}

}  // namespace
}  // namespace tev::anim

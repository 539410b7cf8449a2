#include "anim/tick_loop.h"

#include "base/error.h"
#include "character_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace tev::anim {
namespace {

// A loop over a fake clock that records every call it makes. A wait moves the clock by the
// milliseconds asked for; the test moves it further by hand.
struct FakeProgram {
    model::ViewState view;
    model::ErrorReport report;
    std::uint32_t now = 0;
    // A wait ends after this many milliseconds at most, as when an event arrives.
    std::uint32_t wakeAfter = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::string> calls;
    std::vector<std::pair<int, std::string>> reports;
    std::function<void()> pose = [] {};
    bool concealed = false;
    TickLoop loop;

    explicit FakeProgram(std::uint32_t start = 0)
        : now(start),
          loop(view, report,
               TickLoopCalls{
                   [this] { return now; },
                   [this](std::uint32_t ms) {
                       calls.push_back("wait " + std::to_string(ms));
                       now += std::min(ms, wakeAfter);
                   },
                   [this] { calls.push_back("pump"); },
                   [this] {
                       calls.push_back("frame");
                       pose();
                   },
                   [this] { calls.push_back("present"); },
                   [this] { return concealed; },
               }) {
        report.onShow = [this](const model::ErrorReport& r) { reports.emplace_back(r.ErrNumber, r.ErrText[0]); };
    }

    // Runs passes until `ms` milliseconds of the fake clock have gone by and returns the ticks at
    // which frames ran.
    std::vector<std::uint32_t> RunFor(std::uint32_t ms) {
        std::vector<std::uint32_t> frames;
        const std::uint32_t end = now + ms;
        while (static_cast<std::int32_t>(now - end) < 0) {
            const std::uint32_t before = now;
            if (loop.RunPass()) frames.push_back(before);
        }
        return frames;
    }
};

TEST(LoopPacing, FramesEvery15MillisecondsWithNoDelay) {
    FakeProgram p;
    const auto frames = p.RunFor(100);
    EXPECT_EQ(frames, (std::vector<std::uint32_t>{15, 30, 45, 60, 75, 90}));
}

TEST(LoopPacing, APassBeforeTheFrameWaitsUntilItIsDue) {
    FakeProgram p(1000);
    ASSERT_TRUE(p.loop.RunPass());
    p.calls.clear();
    p.now += 4;
    EXPECT_FALSE(p.loop.RunPass());
    EXPECT_EQ(p.calls, (std::vector<std::string>{"wait 11", "pump"}));
    EXPECT_TRUE(p.loop.RunPass());  // the wait made it 15
    p.calls.clear();
    p.view.FrameDelay = 0.5f;
    p.now += 15;
    EXPECT_FALSE(p.loop.RunPass());
    EXPECT_EQ(p.calls, (std::vector<std::string>{"wait 1", "pump"}));  // half a millisecond rounds up
}

TEST(LoopPacing, AWaitCutShortByAnEventIsFollowedByAShorterOne) {
    FakeProgram p(1000);
    ASSERT_TRUE(p.loop.RunPass());
    p.calls.clear();
    p.wakeAfter = 4;  // an event ends each wait after 4 ms
    while (!p.loop.RunPass()) {
    }
    EXPECT_EQ(p.calls, (std::vector<std::string>{"wait 15", "pump", "wait 11", "pump", "wait 7", "pump", "wait 3",
                                                 "pump", "frame", "present", "pump", "pump"}));
}

TEST(LoopPacing, DelayAddsToTheBaseInterval) {
    FakeProgram p;
    p.view.FrameDelay = 60.0f;
    EXPECT_EQ(p.RunFor(300), (std::vector<std::uint32_t>{75, 150, 225}));
}

TEST(LoopPacing, SpeedUpRunsAFrameOnEveryPass) {
    FakeProgram p(500);
    p.view.FrameDelay = -15.0f;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.loop.RunPass());
    EXPECT_EQ(p.view.FrameCount, 5);
}

TEST(LoopPacing, FractionalDelayIsComparedInDoublePrecision) {
    FakeProgram p;
    p.view.FrameDelay = 0.5f;
    EXPECT_EQ(p.RunFor(40), (std::vector<std::uint32_t>{16, 32}));
}

TEST(LoopPacing, KeepsItsPaceAcrossTheCounterWrap) {
    FakeProgram p(0xFFFFFF00u);
    const auto frames = p.RunFor(600);
    ASSERT_EQ(frames.size(), 40u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(static_cast<std::uint32_t>(frames[i] - frames[i - 1]), 15u) << "frame " << i;
    }
    // The frames on either side of the wrap.
    EXPECT_EQ(frames[17], 0xFFFFFFFFu);
    EXPECT_EQ(frames[18], 14u);
}

TEST(LoopPacing, FpsIsZeroInTheFirstSecondThenCountsTheLastSecond) {
    FakeProgram p;
    p.RunFor(999);
    EXPECT_EQ(p.view.Fps, 0);
    p.RunFor(1000);
    EXPECT_EQ(p.view.Fps, 66);  // frames at 15, 30, ... 990
    p.view.FrameDelay = 60.0f;
    p.RunFor(2000);
    EXPECT_EQ(p.view.Fps, 13);
}

TEST(LoopPacing, FpsMarksCrossTheWrapToo) {
    FakeProgram p(0xFFFFFE00u);
    p.RunFor(1001);
    p.RunFor(1000);
    EXPECT_EQ(p.view.Fps, 67);
}

TEST(LoopPacing, RunEndsWhenQuitIsRequested) {
    FakeProgram p;
    int frames = 0;
    p.pose = [&] {
        if (++frames == 3) p.view.QuitRequested = true;
    };
    p.loop.Run();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(p.now, 45u);
}

TEST(LoopFrames, CallOrderOfADueFrame) {
    FakeProgram p(100);
    ASSERT_TRUE(p.loop.RunPass());
    EXPECT_EQ(p.calls, (std::vector<std::string>{"frame", "present", "pump", "pump"}));
}

TEST(LoopFrames, AConcealedWindowRunsItsFramesInBatchesAtTheirPace) {
    constexpr int kBatch = TickLoop::kConcealedBatch;
    const std::string batchWait = "wait " + std::to_string(15 * kBatch);
    FakeProgram p(1000);
    p.concealed = true;
    ASSERT_TRUE(p.loop.RunPass());           // due at once: one frame, its tick kept as the pace
    EXPECT_FALSE(p.loop.RunPass());          // waits until a batch of frames is due
    EXPECT_TRUE(p.loop.RunPass());           // runs them in a row and pumps once
    p.wakeAfter = 5;
    EXPECT_FALSE(p.loop.RunPass());          // an event ends the wait early: pumped at once
    std::vector<std::string> want{"frame", "present", "pump", batchWait};
    for (int i = 0; i < kBatch; ++i) want.insert(want.end(), {"frame", "present"});
    want.insert(want.end(), {"pump", batchWait, "pump"});
    EXPECT_EQ(p.calls, want);
    // Over a long run the frames keep the pace of the shown window.
    p.wakeAfter = std::numeric_limits<std::uint32_t>::max();
    p.RunFor(15 * 400);
    EXPECT_NEAR(p.view.FrameCount, 1 + kBatch + 400, kBatch);
    // Shown again, the next due frame runs alone and pumps twice.
    p.calls.clear();
    p.concealed = false;
    p.now += 15;
    ASSERT_TRUE(p.loop.RunPass());
    EXPECT_EQ(p.calls, (std::vector<std::string>{"frame", "present", "pump", "pump"}));
}

TEST(LoopFrames, HaltedEngineStillPresentsAndCountsFrames) {
    FakeProgram p(100);
    p.view.EngineHalted = true;
    p.view.StepPending = true;
    ASSERT_TRUE(p.loop.RunPass());
    EXPECT_EQ(p.calls, (std::vector<std::string>{"present", "pump", "pump"}));
    EXPECT_EQ(p.view.FrameCount, 1);
    EXPECT_TRUE(p.view.StepPending);  // a step waits for the engine
}

TEST(LoopFrames, FrameCountWrapsInsteadOfOverflowing) {
    FakeProgram p(100);
    p.view.FrameCount = std::numeric_limits<std::int32_t>::max();
    ASSERT_TRUE(p.loop.RunPass());
    EXPECT_EQ(p.view.FrameCount, std::numeric_limits<std::int32_t>::min());
}

TEST(LoopFrames, EngineErrorIsReportedAndHaltsInsteadOfEndingTheProgram) {
    FakeProgram p(100);
    p.pose = [] { throw Error(kErrIndexOutOfRange, "Index out of range: a test"); };
    ASSERT_NO_THROW(p.loop.RunPass());
    EXPECT_TRUE(p.view.EngineHalted);
    ASSERT_EQ(p.reports.size(), 1u);
    EXPECT_EQ(p.reports[0].first, kErrIndexOutOfRange);
    EXPECT_EQ(p.reports[0].second, "Index out of range: a test");
    EXPECT_EQ(p.calls, (std::vector<std::string>{"frame", "present", "pump", "pump"}));
    p.now += 15;
    p.loop.RunPass();
    EXPECT_EQ(p.reports.size(), 1u);
}

// Single step through the loop and the real pose pass: one frame with time advancing, then paused.
TEST(LoopFrames, SingleStepRunsOneFrameAndPausesAgain) {
    testing::Character c(testing::Definition({testing::PartBlock(1, "body", {})}, {"part.anim[a]", "1, 0, 9", ")"}));
    std::uint32_t now = 0;
    TickLoop loop(c.view, c.report,
                  TickLoopCalls{[&] { return now; }, [&](std::uint32_t ms) { now += ms; }, {},
                                [&] { PosePass(c.model, c.view, c.report, c.state, c.hooks); }, {}, {}});
    now = 15;
    loop.RunPass();
    c.view.Paused = true;
    for (int i = 0; i < 3; ++i) {
        now += 15;
        loop.RunPass();
    }
    EXPECT_EQ(c.Pose(1).keyRemain, 8);
    EXPECT_EQ(c.model.AnimFrame, 1);

    // The step button: Paused off, StepPending on.
    c.view.Paused = false;
    c.view.StepPending = true;
    now += 15;
    loop.RunPass();
    EXPECT_EQ(c.Pose(1).keyRemain, 7);
    EXPECT_EQ(c.model.AnimFrame, 2);
    EXPECT_TRUE(c.view.Paused);
    EXPECT_FALSE(c.view.StepPending);
    now += 15;
    loop.RunPass();
    EXPECT_EQ(c.Pose(1).keyRemain, 7);
}

}  // namespace
}  // namespace tev::anim

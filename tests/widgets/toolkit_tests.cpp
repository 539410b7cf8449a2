/*
 * Tests the Toolkit's timers on a HeadlessPlatform whose clock moves only when told to. It covers
 * firing from Pump, the wait reported by MillisecondsToNextTimer, quiet timers, late and restarted
 * countdowns, clock wrap and destruction during a tick. The fixture's Wait advances the clock one
 * millisecond at a time and pumps after each, so a timer due at t fires on exactly that pass.
 */
#include "widgets/toolkit.h"

#include "platform/none/headless_platform.h"

#include <gtest/gtest.h>

namespace tev::widgets {
namespace {

class ToolkitTest : public ::testing::Test {
protected:
    void Wait(int ms) {
        for (int i = 0; i < ms; ++i) {
            platform.AdvanceClock(1);
            toolkit.Pump();
        }
    }
    platform::HeadlessPlatform platform;
    Toolkit toolkit{platform};
};

// Ticks come 10 ms after Start and every 10 ms after that, three by 30 ms. None come before Start
// or after Stop.
TEST_F(ToolkitTest, ATimerFiresEachIntervalFromThePump) {
    int ticks = 0;
    Timer timer(toolkit, [&] { ++ticks; });
    timer.SetInterval(10);
    Wait(20);
    EXPECT_EQ(ticks, 0);  // not started
    timer.Start();
    Wait(9);
    EXPECT_EQ(ticks, 0);
    Wait(1);
    EXPECT_EQ(ticks, 1);
    Wait(20);
    EXPECT_EQ(ticks, 3);
    timer.Stop();
    Wait(50);
    EXPECT_EQ(ticks, 3);
}

// The result is the least time left among running timers: 0 once one is overdue and -1 when none
// runs. At 5 ms, fast has 15 left. At 35 ms fast is overdue, and once it is stopped, slow has 50 -
// 35 = 15.
TEST_F(ToolkitTest, TellsHowLongTheLoopMaySleepBeforeTheNextTimer) {
    Timer slow(toolkit, [] {});
    Timer fast(toolkit, [] {});
    slow.SetInterval(50);
    fast.SetInterval(20);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);  // none runs
    slow.Start();
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), 50);
    fast.Start();
    platform.AdvanceClock(5);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), 15);
    platform.AdvanceClock(30);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), 0);  // overdue
    fast.Stop();
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), 15);
    {
        Timer gone(toolkit, [] {});
        gone.SetInterval(1);
        gone.Start();
    }
    slow.Stop();
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);  // a destroyed running timer counts no more
}

// Passes skip the timers until the earliest is due; a timer started or shortened in between is
// still fired on time.
TEST_F(ToolkitTest, ATimerStartedOrShortenedAfterAPassFiresOnTime) {
    int slowTicks = 0;
    int fastTicks = 0;
    Timer slow(toolkit, [&] { ++slowTicks; });
    Timer fast(toolkit, [&] { ++fastTicks; });
    slow.SetInterval(100);
    fast.SetInterval(10);
    slow.Start();
    Wait(3);
    fast.Start();
    Wait(10);
    EXPECT_EQ(fastTicks, 1);
    fast.Stop();
    Wait(3);
    // Shortened at 16 ms, slow counts its 5 ms from the change and fires at 21.
    slow.SetInterval(5);
    Wait(5);
    EXPECT_EQ(slowTicks, 1);
}

// A quiet timer is left out of the reported wait and does not tick, yet its schedule goes on. At
// 25 ms its next due time is 30, so 5 ms are left. Stopping a timer clears quiet.
TEST_F(ToolkitTest, AQuietTimerKeepsItsPaceWithoutTickingAndIsNotWaitedFor) {
    int ticks = 0;
    Timer timer(toolkit, [&] { ++ticks; });
    timer.SetInterval(10);
    timer.Start();
    timer.SetQuiet(true);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);
    Wait(25);
    EXPECT_EQ(ticks, 0);
    timer.SetQuiet(false);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), 5);  // on the pace it kept: due at 30
    Wait(5);
    EXPECT_EQ(ticks, 1);
    timer.SetQuiet(true);
    timer.Stop();
    EXPECT_FALSE(timer.quiet());  // a stopped timer is loud when it starts again
}

// 100 ms late, the timer fires once on that pass and counts its next 10 ms from there.
TEST_F(ToolkitTest, ALateTimerFiresOncePerPassWithoutCatchingUp) {
    int ticks = 0;
    Timer timer(toolkit, [&] { ++ticks; });
    timer.SetInterval(10);
    timer.Start();
    platform.AdvanceClock(100);
    toolkit.Pump();
    EXPECT_EQ(ticks, 1);
    Wait(9);
    EXPECT_EQ(ticks, 1);
    Wait(1);
    EXPECT_EQ(ticks, 2);
}

// Set at 250 ms, the new 50 ms interval counts from that moment and fires at 300.
TEST_F(ToolkitTest, ChangingTheIntervalRestartsTheCountdown) {
    int ticks = 0;
    Timer timer(toolkit, [&] { ++ticks; });
    timer.SetInterval(300);
    timer.Start();
    Wait(250);
    timer.SetInterval(50);
    Wait(49);
    EXPECT_EQ(ticks, 0);
    Wait(1);
    EXPECT_EQ(ticks, 1);
}

// The clock starts 16 ms before a 32-bit counter wraps, and 40 ms across the wrap still gives 4
// ticks.
TEST_F(ToolkitTest, TimersKeepRunningAcrossTheTickCounterWrap) {
    platform.SetClock(0xFFFFFFF0u);
    int ticks = 0;
    Timer timer(toolkit, [&] { ++ticks; });
    timer.SetInterval(10);
    timer.Start();
    Wait(40);
    EXPECT_EQ(ticks, 4);
}

// Both timers are due on the same pass. The killer, created and started first, destroys the
// victim, which must then never fire.
TEST_F(ToolkitTest, ATickMayDestroyAnotherTimer) {
    std::unique_ptr<Timer> victim;
    Timer killer(toolkit, [&] { victim.reset(); });
    victim = std::make_unique<Timer>(toolkit, [] { FAIL() << "a destroyed timer fired"; });
    killer.SetInterval(5);
    victim->SetInterval(5);
    killer.Start();
    victim->Start();
    Wait(10);
    EXPECT_EQ(victim, nullptr);
}

}  // namespace
}  // namespace tev::widgets

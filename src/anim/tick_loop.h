#pragma once

#include "model/character_model.h"
#include "model/error_report.h"

#include <cstdint>
#include <functional>

namespace tev::anim {

// Everything the tick loop needs from outside: the platform's clock, wait and event pump, the
// engine's frame, and the copy of the composed frame onto the visible preview. The window passes the
// real ones; tests pass a fake clock and counters. A call left empty does nothing (an empty clock
// reads 0).
struct TickLoopCalls {
    std::function<std::uint32_t()> tickCount;  // milliseconds; wraps around at 2^32
    // Sleeps until an event arrives or the given milliseconds (those left until the next frame is
    // due, at least 1) have passed; it may return sooner, for a timer of its own.
    std::function<void(std::uint32_t)> wait;
    std::function<void()> pumpEvents;
    std::function<void()> runFrame;  // the auto-scan step, the pose pass and the compositor
    std::function<void()> presentFrame;  // copies P0 onto P1
    // True while nothing of the window shows (minimised): nothing waits to be drawn then, so the loop
    // wakes once for a few frames and runs them in a row at their pace, pumping events once after
    // them (and after a wait only when something ended it before the frames were due).
    std::function<bool()> concealed;
};

// The part of a due frame that does not depend on the clock: FrameCount counts it (modulo 2^32),
// `runFrame` runs unless EngineHalted is set, and a single step (StepPending) ends by pausing again.
void RunDueFrame(model::ViewState& view, const std::function<void()>& runFrame);

// The loop that drives the program. A frame is due when the milliseconds since the last one, less
// FrameDelay, reach 15 (compared in double precision); a pass without a due frame waits for an event
// at most until the frame is due and pumps events once (see `concealed`). A due frame runs as
// RunDueFrame says, copies the frame onto the preview even while halted, and pumps events twice (once
// while the window is concealed). Fps is counted at one-second marks.
//
// Tick differences use wrapping unsigned 32-bit arithmetic, so the loop keeps its pace across the
// counter's wrap; FrameCount counts modulo 2^32 for the same reason.
//
// An error raised by an engine call does not end the program: it is shown through the error report
// (number and description) and the engine is halted, as after a failed load, until the next
// successful load clears EngineHalted. The preview keeps its last picture meanwhile.
class TickLoop {
public:
    // While the window is concealed nothing waits to be drawn, so the loop wakes once for this many
    // frames and runs them in a row: each wake-up costs more than a posed frame.
    static constexpr int kConcealedBatch = 8;

    TickLoop(model::ViewState& view, model::ErrorReport& report, TickLoopCalls calls);

    // Runs passes until QuitRequested is set. The caller then pumps events once and closes the
    // windows.
    void Run();

    // One pass of the loop; true when a frame was due and ran.
    bool RunPass();

    std::uint32_t TickLastFrame() const { return tickLastFrame_; }

private:
    void RunEngineFrame();
    // The milliseconds until the next frame is due at the tick (0 or less: it is due).
    double Early(std::uint32_t tickNow) const;
    // The milliseconds from one frame to the next (15 plus FrameDelay; 0 or less: back to back).
    double Interval() const;
    bool Concealed() const { return calls_.concealed && calls_.concealed(); }
    static void Call(const std::function<void()>& call) {
        if (call) call();
    }

    model::ViewState& view_;
    model::ErrorReport& report_;
    TickLoopCalls calls_;
    std::uint32_t tickLastFrame_ = 0;
    std::uint32_t nextSecondTick_ = 0;
    std::int32_t frameCountAtSecond_ = 0;
    bool secondMarked_ = false;
};

}  // namespace tev::anim

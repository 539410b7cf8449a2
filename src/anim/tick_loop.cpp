#include "anim/tick_loop.h"

#include "base/error.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tev::anim {

namespace {

constexpr double kBaseInterval = 15.0;  // milliseconds between frames before FrameDelay
constexpr std::uint32_t kSecond = 1000;
// The longest single wait; a frame further off is waited for in several passes.
constexpr double kLongestWait = 1000.0;

}  // namespace

TickLoop::TickLoop(model::ViewState& view, model::ErrorReport& report, TickLoopCalls calls)
    : view_(view), report_(report), calls_(std::move(calls)) {}

void TickLoop::Run() {
    while (!view_.QuitRequested) RunPass();
}

void RunDueFrame(model::ViewState& view, const std::function<void()>& runFrame) {
    view.FrameCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(view.FrameCount) + 1u);
    if (view.EngineHalted) return;
    runFrame();
    if (view.StepPending) {
        view.Paused = true;
        view.StepPending = false;
    }
}

bool TickLoop::RunPass() {
    const std::uint32_t tickNow = calls_.tickCount ? calls_.tickCount() : 0;

    // The first pass makes the first one-second mark. Later marks are reached when the tick has
    // passed them, judged by the wrapped difference so that the counter's wrap changes nothing.
    if (!secondMarked_ || static_cast<std::int32_t>(tickNow - nextSecondTick_) >= 0) {
        view_.Fps = static_cast<std::int32_t>(static_cast<std::uint32_t>(view_.FrameCount) -
                                              static_cast<std::uint32_t>(frameCountAtSecond_));
        frameCountAtSecond_ = view_.FrameCount;
        nextSecondTick_ = tickNow + kSecond;
        secondMarked_ = true;
    }

    const bool concealed = Concealed();
    // A concealed window waits for a batch of frames to be due, not the first.
    const double batchSpan = concealed ? (kConcealedBatch - 1) * Interval() : 0.0;
    const double early = Early(tickNow) + batchSpan;
    if (early > 0.0) {
        if (calls_.wait) calls_.wait(static_cast<std::uint32_t>(std::clamp(std::ceil(early), 1.0, kLongestWait)));
        // A concealed window whose wait lasted until its frames are due leaves the pump to them: it
        // pumps once a batch. A wait that an event or a timer ended pumps at once.
        if (concealed && Early(calls_.tickCount ? calls_.tickCount() : 0) + batchSpan <= 0.0) return false;
        Call(calls_.pumpEvents);
        return false;
    }

    if (!concealed || Interval() <= 0.0) {
        tickLastFrame_ = tickNow;
        RunDueFrame(view_, [this] { RunEngineFrame(); });
        Call(calls_.presentFrame);
        Call(calls_.pumpEvents);
        if (!concealed) Call(calls_.pumpEvents);
        return true;
    }
    // The frames of a batch keep their pace: each is due one interval after the one before. A loop
    // further behind than a batch (the engine was busy, the machine slept) goes on from now.
    const auto step = static_cast<std::uint32_t>(std::ceil(Interval()));
    if (Early(tickNow) + kConcealedBatch * Interval() <= 0.0) tickLastFrame_ = tickNow - step;
    for (int i = 0; i < kConcealedBatch && Early(tickNow) <= 0.0 && !view_.QuitRequested; ++i) {
        tickLastFrame_ += step;
        RunDueFrame(view_, [this] { RunEngineFrame(); });
        Call(calls_.presentFrame);
    }
    Call(calls_.pumpEvents);
    return true;
}

double TickLoop::Interval() const {
    return kBaseInterval + static_cast<double>(view_.FrameDelay);
}

double TickLoop::Early(std::uint32_t tickNow) const {
    return Interval() - static_cast<double>(tickNow - tickLastFrame_);
}

void TickLoop::RunEngineFrame() {
    try {
        Call(calls_.runFrame);
    } catch (const Error& e) {
        view_.EngineHalted = true;
        report_.Show(e.number(), e.description(), "");
    }
}

}  // namespace tev::anim

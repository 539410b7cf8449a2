#include "widgets/toolkit.h"

#include "widgets/form.h"

#include <algorithm>

namespace tev::widgets {

Timer::Timer(Toolkit& toolkit, std::function<void()> onTick) : toolkit_(toolkit), onTick_(std::move(onTick)) {
    toolkit_.timers_.push_back(this);
}

Timer::~Timer() {
    Stop();
    ++toolkit_.timersDestroyed_;
    auto& list = toolkit_.timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Timer::SetInterval(int milliseconds) {
    interval_ = std::max(milliseconds, 1);
    if (!running_) return;
    due_ = toolkit_.Now() + static_cast<std::uint32_t>(interval_);
    toolkit_.NoteDue(due_);
}

void Timer::Start() {
    if (running_) return;
    running_ = true;
    ++toolkit_.runningTimers_;
    if (!quiet_) ++toolkit_.loudTimers_;
    due_ = toolkit_.Now() + static_cast<std::uint32_t>(interval_);
    toolkit_.NoteDue(due_);
}

void Timer::SetQuiet(bool quiet) {
    if (running_ && quiet != quiet_) toolkit_.loudTimers_ += quiet ? -1 : 1;
    quiet_ = quiet;
}

void Timer::Stop() {
    if (running_ && !quiet_) --toolkit_.loudTimers_;
    quiet_ = false;
    if (!running_) return;
    running_ = false;
    --toolkit_.runningTimers_;
}

void Toolkit::Pump(bool present) {
    platform_.PumpEvents(*this);
    RunDueTimers();
    if (present) PresentForms();
}

void Toolkit::NoteDue(std::uint32_t due) {
    // While it is not known (during a pass that fires timers) every pass looks at every timer.
    if (dueKnown_ && static_cast<std::int32_t>(due - earliestDue_) < 0) earliestDue_ = due;
}

void Toolkit::RunDueTimers() {
    if (runningTimers_ == 0) return;
    const std::uint32_t now = Now();
    if (dueKnown_ && static_cast<std::int32_t>(now - earliestDue_) < 0) return;
    // The pass looks at every timer: it fires the due ones and finds when the next one is due.
    dueKnown_ = false;
    const auto due = [now](const Timer* t) { return t->running_ && static_cast<std::int32_t>(now - t->due_) >= 0; };
    // Due timers that tick nothing (quiet ones) only start their next interval; the snapshot that
    // guards the ticks is needed only when one ticks.
    const auto ticks = [&due](const Timer* t) { return due(t) && t->onTick_ && !t->quiet_; };
    if (std::any_of(timers_.begin(), timers_.end(), ticks)) {
        FireDueTimers(now);
    } else {
        for (Timer* t : timers_) {
            if (due(t)) t->due_ = now + static_cast<std::uint32_t>(t->interval_);
        }
    }
    bool any = false;
    std::uint32_t earliest = 0;
    for (const Timer* t : timers_) {
        if (!t->running_) continue;
        if (!any || static_cast<std::int32_t>(t->due_ - earliest) < 0) earliest = t->due_;
        any = true;
    }
    earliestDue_ = earliest;
    dueKnown_ = any;
}

void Toolkit::FireDueTimers(std::uint32_t now) {
    // A tick handler may stop, start or destroy timers; work on a snapshot and skip the ones gone.
    const std::vector<Timer*> snapshot = timers_;
    const std::uint64_t destroyed = timersDestroyed_;
    for (Timer* t : snapshot) {
        if (timersDestroyed_ != destroyed && std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
        // The difference is taken modulo 2^32 so the counter's wrap-around does not stop the timers.
        if (!t->running_ || static_cast<std::int32_t>(now - t->due_) < 0) continue;
        t->due_ = now + static_cast<std::uint32_t>(t->interval_);
        if (t->onTick_ && !t->quiet_) t->onTick_();
    }
}

int Toolkit::MillisecondsToNextTimer() {
    if (loudTimers_ == 0) return -1;
    const std::uint32_t now = Now();
    int next = -1;
    for (const Timer* t : timers_) {
        if (!t->running_ || t->quiet_) continue;
        const int left = std::max(static_cast<std::int32_t>(t->due_ - now), 0);
        if (next < 0 || left < next) next = left;
    }
    return next;
}

void Toolkit::PresentForms() {
    // A presentation may add or remove forms: it works on a snapshot and skips the ones gone. The
    // outermost one keeps its snapshot's memory for the next pump.
    std::vector<Form*> nested;
    std::vector<Form*>& snapshot = presenting_ ? nested : presentSnapshot_;
    const bool outermost = !presenting_;
    presenting_ = true;
    snapshot.assign(forms_.begin(), forms_.end());
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Form* f = snapshot[i];
        if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
        try {
            f->Present();
        } catch (...) {
            if (outermost) presenting_ = false;
            throw;
        }
    }
    if (outermost) presenting_ = false;
}

void Toolkit::OnEvent(const platform::Event& event) {
    for (Form* f : forms_) {
        if (f->window().Id() == event.windowId) {
            f->HandleEvent(event);
            return;
        }
    }
}

}  // namespace tev::widgets

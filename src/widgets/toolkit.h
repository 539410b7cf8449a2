#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tev::widgets {

class Form;
class Toolkit;

// A timer of the single-threaded event loop: it fires from the toolkit's pump pass once its interval
// has passed, at most once a pass, and never from another thread.
class Timer {
public:
    Timer(Toolkit& toolkit, std::function<void()> onTick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Changing the interval of a running timer restarts its countdown from now.
    void SetInterval(int milliseconds);
    int interval() const { return interval_; }
    void Start();
    void Stop();
    bool running() const { return running_; }
    // A quiet timer keeps its pace (it is due again an interval after each pass that finds it due)
    // but its tick is not called and the event loop does not wake up for it: for a tick known to
    // change nothing until its owner makes it loud again. Stopping a timer makes it loud.
    void SetQuiet(bool quiet);
    bool quiet() const { return quiet_; }

private:
    friend class Toolkit;
    Toolkit& toolkit_;
    std::function<void()> onTick_;
    int interval_ = 100;
    bool running_ = false;
    bool quiet_ = false;
    std::uint32_t due_ = 0;
};

// The toolkit's share of the event loop: it owns nothing but knows the platform, the forms and the
// timers. One pump pass delivers every pending event to its form, fires the timers that are due and
// shows every form whose picture changed.
class Toolkit : public platform::EventSink {
public:
    // Every window of the toolkit is drawn at `scale` (see Form).
    explicit Toolkit(platform::Platform& platform, int scale = 1) : platform_(platform), scale_(scale) {}
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    platform::Platform& platform() { return platform_; }
    int scale() const { return scale_; }
    std::uint32_t Now() { return platform_.TickCount(); }
    // The nesting counter of BlurArea.
    std::int32_t& BlurDepth() { return blurDepth_; }

    // One pass: events, timers, then presentation (left to a later pass when `present` is false).
    void Pump(bool present = true);
    void RunDueTimers();
    void PresentForms();
    // The milliseconds until the first running timer that is not quiet is due (0 when one is due
    // already), or -1 while there is none: how long the event loop may sleep without missing a tick.
    int MillisecondsToNextTimer();

    void OnEvent(const platform::Event& event) override;

private:
    friend class Timer;
    friend class Form;
    platform::Platform& platform_;
    int scale_ = 1;
    std::vector<Timer*> timers_;
    // How many of the timers run; a pass without a running timer skips them.
    int runningTimers_ = 0;
    // How many running timers are not quiet; the event loop's wait looks for none while there is none.
    int loudTimers_ = 0;
    // No running timer is due before this tick (a pass before it skips the timers), while
    // dueKnown_; starting a timer or changing its interval moves it earlier. A timer never becomes
    // due sooner otherwise: a stopped one only makes a pass look in vain.
    std::uint32_t earliestDue_ = 0;
    bool dueKnown_ = false;
    void NoteDue(std::uint32_t due);
    void FireDueTimers(std::uint32_t now);
    // Counts destroyed timers, so that a pass knows whether a tick destroyed any.
    std::uint64_t timersDestroyed_ = 0;
    std::vector<Form*> forms_;
    std::vector<Form*> presentSnapshot_;
    bool presenting_ = false;
    std::int32_t blurDepth_ = 0;
};

}  // namespace tev::widgets

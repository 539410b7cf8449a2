#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tev::app {

// Long work of the window (Build SFF) run a slice at a time between frames, so that the window keeps
// ticking, drawing and taking events, and can cancel it. The work runs on a thread of its own, but
// in turns with the window: it goes on only while RunSlice hands it a turn, and at its first
// checkpoint after the slice's time it waits for the next turn. The window waits for that pause at
// most a little longer than the slice; a stretch of work without checkpoints then goes on alone
// until its next one. The work must therefore use only what it owns (its own engine, the files it
// reads) and never the window's objects; what it makes it hands over through state it shares with
// the caller, read once Ended() says it is finished.
class SlicedWork {
public:
    // What the work sees of its run.
    class Steps {
    public:
        // At a point where the work may be interrupted: waits for the next turn once this slice's time
        // is up. True when the work has been cancelled and should end.
        virtual bool Checkpoint() = 0;
        // What the work is doing, for the window to show.
        virtual void Progress(std::string text) = 0;

    protected:
        ~Steps() = default;
    };
    using Work = std::function<void(Steps&)>;

    explicit SlicedWork(Work work);
    // Cancels the work and gives it kEndWait to end; work still running then is left to end on its
    // own (it writes nothing the window sees).
    ~SlicedWork();
    SlicedWork(const SlicedWork&) = delete;
    SlicedWork& operator=(const SlicedWork&) = delete;

    // Gives the work a turn of `slice` (0: up to its next checkpoint). True once it has ended.
    bool RunSlice(std::chrono::microseconds slice);
    // From now on every checkpoint says the work is cancelled.
    void Cancel();
    bool Ended() const;
    // The last progress the work gave.
    std::string Progress() const;
    // What the work raised, once it has ended (null: nothing).
    std::exception_ptr Failure() const;

    // How long RunSlice waits beyond the slice for the work to pause; how long the destructor waits
    // for cancelled work to end.
    static constexpr std::chrono::milliseconds kPauseWait{4};
    static constexpr std::chrono::milliseconds kEndWait{50};

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace tev::app

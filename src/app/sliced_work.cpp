#include "app/sliced_work.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace tev::app {

using Clock = std::chrono::steady_clock;

struct SlicedWork::Shared final : Steps {
    explicit Shared(Work w) : work(std::move(w)) {}

    bool Checkpoint() override {
        std::unique_lock lock(mutex);
        if (cancelled) return true;
        if (Clock::now() < sliceEnd) return false;
        workTurn = false;
        turned.notify_all();
        turned.wait(lock, [this] { return workTurn; });
        return cancelled;
    }
    void Progress(std::string text) override {
        const std::lock_guard lock(mutex);
        progress = std::move(text);
    }

    static void Run(const std::shared_ptr<Shared>& shared) {
        {
            std::unique_lock lock(shared->mutex);
            shared->turned.wait(lock, [&shared] { return shared->workTurn; });
        }
        std::exception_ptr failure;
        try {
            shared->work(*shared);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->failure = failure;
        shared->ended = true;
        shared->workTurn = false;
        shared->turned.notify_all();
    }

    Work work;
    mutable std::mutex mutex;
    std::condition_variable turned;
    // Whose turn it is: the work's (true) or the window's.
    bool workTurn = false;
    bool ended = false;
    bool cancelled = false;
    Clock::time_point sliceEnd;
    std::string progress;
    std::exception_ptr failure;
};

SlicedWork::SlicedWork(Work work) : shared_(std::make_shared<Shared>(std::move(work))) {}

SlicedWork::~SlicedWork() {
    if (!thread_.joinable()) return;
    Cancel();
    const Clock::time_point giveUp = Clock::now() + kEndWait;
    while (!RunSlice(std::chrono::microseconds(0)) && Clock::now() < giveUp) {
    }
    if (Ended()) {
        thread_.join();
    } else {
        // The thread holds the shared state; it ends at the work's next checkpoint, or with the
        // program.
        thread_.detach();
    }
}

bool SlicedWork::RunSlice(std::chrono::microseconds slice) {
    // The thread starts on the first turn, so that a work made and dropped again never runs.
    if (!thread_.joinable() && !Ended()) thread_ = std::thread(&Shared::Run, shared_);
    std::unique_lock lock(shared_->mutex);
    if (shared_->ended) return true;
    // Work that did not pause within the last turn still has it and pauses at its next checkpoint.
    if (!shared_->workTurn) {
        shared_->workTurn = true;
        shared_->sliceEnd = Clock::now() + slice;
        shared_->turned.notify_all();
    }
    shared_->turned.wait_for(lock, slice + kPauseWait, [this] { return !shared_->workTurn; });
    return shared_->ended;
}

void SlicedWork::Cancel() {
    const std::lock_guard lock(shared_->mutex);
    shared_->cancelled = true;
}

bool SlicedWork::Ended() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->ended;
}

std::string SlicedWork::Progress() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->progress;
}

std::exception_ptr SlicedWork::Failure() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

}  // namespace tev::app

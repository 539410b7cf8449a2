#pragma once

#include <filesystem>

namespace tev::platform {

// The single-instance test: an exclusive advisory lock on a file, held for as long as this object
// lives. The operating system drops the lock when the process ends, however it ends, so a crashed
// run never blocks the next one.
class InstanceLock {
public:
    enum class State {
        Acquired,       // this process is the only one
        HeldElsewhere,  // another running process holds the lock
        Unavailable,    // the lock file could not be opened; nothing is known about other runs
    };

    explicit InstanceLock(const std::filesystem::path& lockFile);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace tev::platform

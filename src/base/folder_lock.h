#pragma once

#include <filesystem>

namespace tev {

// One writer per application folder: an exclusive advisory lock on the folder itself (flock on its
// directory descriptor), held for as long as this object lives. No lock file is made, so nothing is
// left behind and no environment setting can point two writers at different locks for one folder.
// The operating system drops the lock when the process ends, however it ends, so a crashed run never
// blocks the next one.
class FolderLock {
public:
    enum class State {
        Acquired,       // no other process writes into the folder
        HeldElsewhere,  // another running process holds the lock
        Unavailable,    // the folder could not be opened; nothing is known about other writers
    };

    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace tev

#pragma once

#include <filesystem>
#include <string>

namespace tev {

// One writer per application folder: an exclusive advisory lock on what the writers write into, the
// folder's "pic" folder, taken on its resolved path (flock on its directory descriptor) and held for
// as long as this object lives. The pic folder is made when it is missing, as the writers make it,
// and removed again with the lock when nothing was put into it.
// Two application folders whose pic is one folder (through a link) share the lock, and a home that
// can be entered but not read still gives a pic folder to lock. No lock file is made, so nothing is
// left behind. The operating system drops the lock when the process ends, however it ends, so a
// crashed run never blocks the next one.
class FolderLock {
public:
    enum class State {
        Acquired,       // no other process writes into the pic folder
        HeldElsewhere,  // another running process holds the lock
        Unavailable,    // the pic folder could not be made, opened or locked: see reason()
    };

    explicit FolderLock(const std::filesystem::path& appFolder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // The pic folder locked (resolved where it could be).
    const std::filesystem::path& folder() const { return folder_; }
    // Why the lock is Unavailable: what failed and the system's word for it.
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    bool made_ = false;
    State state_ = State::Unavailable;
    std::filesystem::path folder_;
    std::string reason_;
};

}  // namespace tev

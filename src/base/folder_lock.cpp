#include "base/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace tev {

FolderLock::FolderLock(const std::filesystem::path& appFolder) {
    folder_ = appFolder / "pic";
    // Only the pic folder itself is made: a missing application folder is not.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder_, ec))) {
        made_ = std::filesystem::create_directory(folder_, ec);
        if (ec) {
            reason_ = "cannot make it: " + ec.message();
            return;
        }
    }
    const std::filesystem::path resolved = std::filesystem::canonical(folder_, ec);
    if (ec) {
        reason_ = "cannot resolve it: " + ec.message();
        return;
    }
    folder_ = resolved;
    fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        reason_ = std::string("cannot open it: ") + std::strerror(errno);
        return;
    }
    int result;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::Acquired;
        return;
    }
    const int code = errno;
    state_ = code == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    if (state_ == State::Unavailable) reason_ = std::string("cannot lock it: ") + std::strerror(code);
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
    // A pic folder made for the lock and left empty goes again: a run that wrote nothing leaves
    // nothing behind. One that holds anything stays (rmdir removes only an empty folder).
    if (made_) ::rmdir(folder_.c_str());
}

}  // namespace tev

#include "platform/sdl/inotify_file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace tev::platform {

namespace {

namespace fs = std::filesystem;

// Everything that changes a file's content or replaces it under its name. IN_ATTRIB counts a touch,
// which users make to ask for a reload.
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;

class InotifyFileWatch final : public FileWatch {
public:
    InotifyFileWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~InotifyFileWatch() override {
        if (fd_ >= 0) ::close(fd_);
    }
    InotifyFileWatch(const InotifyFileWatch&) = delete;
    InotifyFileWatch& operator=(const InotifyFileWatch&) = delete;

    bool SetFiles(const std::vector<fs::path>& files) override {
        if (fd_ < 0) return files.empty();
        std::map<fs::path, std::set<std::string>> byFolder;
        for (const fs::path& file : files) {
            std::error_code ec;
            const fs::path absolute = fs::absolute(file, ec).lexically_normal();
            byFolder[absolute.parent_path()].insert(absolute.filename().string());
        }
        // The same files again keep their watches and the changes not yet taken, which may have
        // come while the caller read them.
        if (byFolder == watched_) return all_;
        watched_ = byFolder;

        // Events of the folders watched so far are dropped with them.
        Drain();
        for (const auto& [wd, names] : folders_) ::inotify_rm_watch(fd_, wd);
        folders_.clear();
        changed_ = false;
        bool all = true;
        for (const auto& [folder, names] : byFolder) {
            const int wd = ::inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
            if (wd < 0) {
                all = false;
                continue;
            }
            // Two paths naming one folder get one watch descriptor: their names are merged.
            folders_[wd].insert(names.begin(), names.end());
        }
        all_ = all;
        return all;
    }

    bool TakeChanges() override {
        // With no folder watched there is nothing to read; the window asks on every pass.
        if (fd_ >= 0 && !folders_.empty()) Drain();
        const bool changed = changed_;
        changed_ = false;
        return changed;
    }

private:
    // Reads every queued event and notes whether one concerns a watched file.
    void Drain() {
        alignas(inotify_event) std::array<char, 8192> buffer;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                return;
            }
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + at, sizeof event);
                const char* name = buffer.data() + at + sizeof(inotify_event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
                // A full queue lost events: any of them may have been ours.
                if ((event.mask & IN_Q_OVERFLOW) != 0) {
                    changed_ = true;
                    continue;
                }
                const auto folder = folders_.find(event.wd);
                if (folder == folders_.end() || event.len == 0) continue;
                if (folder->second.count(std::string(name)) != 0) changed_ = true;
            }
        }
    }

    int fd_;
    std::map<fs::path, std::set<std::string>> watched_;
    bool all_ = true;
    std::map<int, std::set<std::string>> folders_;
    bool changed_ = false;
};

}  // namespace

std::unique_ptr<FileWatch> CreateInotifyFileWatch() { return std::make_unique<InotifyFileWatch>(); }

}  // namespace tev::platform

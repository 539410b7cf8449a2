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
constexpr std::uint32_t kEntryEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
// A watched folder itself removed or renamed: its watch no longer stands for its path.
constexpr std::uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// A folder made, removed or renamed under its name in its parent.
constexpr std::uint32_t kFolderNameEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;

// Inotify watches a folder, not a path: a watch follows its folder when it is renamed and dies when
// it is removed. To watch files by their paths, each folder of a watched file is watched together
// with its parent; when the parent sees the folder's name made, removed or renamed, or the folder
// itself goes, the folder's watch is put again on whatever folder now has that path (none while it
// is missing), and the files count as changed.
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
        std::map<fs::path, Entry> wanted;
        for (const fs::path& file : files) {
            std::error_code ec;
            const fs::path absolute = fs::absolute(file, ec).lexically_normal();
            const fs::path folder = absolute.parent_path();
            wanted[folder].files.insert(absolute.filename().string());
            if (folder.has_parent_path() && folder.parent_path() != folder) {
                wanted[folder.parent_path()].folders.insert(folder.filename().string());
            }
        }
        // The same files again keep their watches and the changes not yet taken, which may have
        // come while the caller read them; a folder that was missing is tried again.
        if (SameNames(wanted)) {
            Drain();
            for (auto& [path, entry] : entries_)
                if (entry.wd < 0) Arm(path);
            return AllFoldersWatched();
        }

        // Events of the folders watched so far are dropped with them.
        Drain();
        for (const auto& [wd, paths] : paths_) ::inotify_rm_watch(fd_, wd);
        paths_.clear();
        entries_ = std::move(wanted);
        changed_ = false;
        for (auto& [path, entry] : entries_) Arm(path);
        return AllFoldersWatched();
    }

    bool TakeChanges() override {
        // With no folder watched there is nothing to read; the window asks on every pass.
        if (fd_ >= 0 && !entries_.empty()) Drain();
        const bool changed = changed_;
        changed_ = false;
        return changed;
    }

private:
    // A watched path: the names of watched files in it and of watched folders in it.
    struct Entry {
        std::set<std::string> files;
        std::set<std::string> folders;
        int wd = -1;
    };

    bool SameNames(const std::map<fs::path, Entry>& wanted) const {
        if (wanted.size() != entries_.size()) return false;
        for (auto a = wanted.begin(), b = entries_.begin(); a != wanted.end(); ++a, ++b) {
            if (a->first != b->first || a->second.files != b->second.files || a->second.folders != b->second.folders) {
                return false;
            }
        }
        return true;
    }

    bool AllFoldersWatched() const {
        for (const auto& [path, entry] : entries_)
            if (!entry.files.empty() && entry.wd < 0) return false;
        return true;
    }

    // Drops the watch of `path` and puts it on the folder that has the path now, if any.
    void Arm(const fs::path& path) {
        Entry& entry = entries_[path];
        if (entry.wd >= 0) {
            auto& shared = paths_[entry.wd];
            shared.erase(path);
            // Two paths of one folder (through a link) share its watch descriptor.
            if (shared.empty()) {
                ::inotify_rm_watch(fd_, entry.wd);
                paths_.erase(entry.wd);
            }
        }
        entry.wd = ::inotify_add_watch(fd_, path.c_str(), kEntryEvents | kSelfEvents | IN_ONLYDIR);
        if (entry.wd >= 0) paths_[entry.wd].insert(path);
    }

    // A folder on the path of watched files that went or came back: its watch and those of the
    // watched folders in it follow the path, and their files count as changed.
    void Rearm(const fs::path& path) {
        Arm(path);
        const Entry& entry = entries_[path];
        if (!entry.files.empty()) changed_ = true;
        for (const std::string& folder : entry.folders) Rearm(path / folder);
    }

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
                Handle(event, event.len == 0 ? std::string() : std::string(name));
            }
        }
    }

    void Handle(const inotify_event& event, const std::string& name) {
        // A full queue lost events: any of them may have been ours, a folder's among them.
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            changed_ = true;
            for (auto& [path, entry] : entries_) Arm(path);
            return;
        }
        const auto found = paths_.find(event.wd);
        // Events still queued for a watch already dropped (a folder that went) are stale.
        if (found == paths_.end()) return;
        if ((event.mask & IN_IGNORED) != 0) {
            for (const fs::path& path : found->second) entries_[path].wd = -1;
            paths_.erase(found);
            return;
        }
        const std::set<fs::path> paths = found->second;
        for (const fs::path& path : paths) {
            const Entry& entry = entries_[path];
            if ((event.mask & kSelfEvents) != 0) {
                Rearm(path);
                continue;
            }
            if (name.empty()) continue;
            if (entry.files.contains(name)) changed_ = true;
            if ((event.mask & kFolderNameEvents) != 0 && entry.folders.contains(name)) Rearm(path / name);
        }
    }

    int fd_;
    std::map<fs::path, Entry> entries_;
    std::map<int, std::set<fs::path>> paths_;
    bool changed_ = false;
};

}  // namespace

std::unique_ptr<FileWatch> CreateInotifyFileWatch() { return std::make_unique<InotifyFileWatch>(); }

}  // namespace tev::platform

#include "base/files.h"

#include "base/error.h"
#include "base/stop_signals.h"
#include "base/text_encoding.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tev {

namespace fs = std::filesystem;

namespace {

std::string SystemText(int code) { return std::strerror(code); }

}  // namespace

fs::path FindAppFolder(const std::string& homeOption, const char* argv0) {
    if (!homeOption.empty()) return fs::path(homeOption);
    if (const char* env = std::getenv("TEV_HOME"); env != nullptr && *env != '\0') return fs::path(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    if (argv0 != nullptr) return fs::absolute(fs::path(argv0), ec).parent_path();
    return fs::current_path(ec);
}

fs::path ResolvePath(const fs::path& base, std::string_view relative) {
    std::string text(relative);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    fs::path result = base;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string component = text.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") {
            if (end == text.size()) break;
            continue;
        }
        fs::path exact = result / component;
        std::error_code ec;
        if (component != ".." && !fs::exists(exact, ec)) {
            const std::string wanted = LowerCase(component);
            for (const auto& entry : fs::directory_iterator(result, ec)) {
                const std::string name = entry.path().filename().string();
                if (LowerCase(name) == wanted) {
                    exact = entry.path();
                    break;
                }
            }
        }
        result = exact;
        if (end == text.size()) break;
    }
    return result;
}

void ReadFileInPieces(const fs::path& path, const std::string& shown,
                      const std::function<void(std::string_view)>& consume, std::size_t maxBytes) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw Error(kErrBadFileName, "Bad file name: " + shown + " is a folder");
    // Opened without blocking and checked before reading: a FIFO would wait for a writer and a
    // device could deliver bytes without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR) throw Error(kErrFileNotFound, "File not found: " + shown);
        if (code == ENAMETOOLONG) throw Error(kErrBadFileName, "Bad file name: " + shown);
        throw Error(kErrFileNotFound, "Cannot open " + shown + ": " + SystemText(code));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw Error(kErrBadFileName, "Bad file name: " + shown + " is not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        throw Error(kErrOutOfMemory, "File too large: " + shown + " holds " + std::to_string(info.st_size) +
                                         " bytes, more than " + std::to_string(maxBytes));
    }
    std::vector<char> buffer(65536);
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Error(kErrFileWrite, "Cannot read " + shown + ": " + SystemText(errno));
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
        if (total > maxBytes) {
            throw Error(kErrOutOfMemory, "File too large: " + shown + " holds more than " +
                                             std::to_string(maxBytes) + " bytes");
        }
        consume(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
}

std::string ReadFileBytes(const fs::path& path, const std::string& shown, std::size_t maxBytes) {
    std::string bytes;
    ReadFileInPieces(path, shown, [&bytes](std::string_view piece) { bytes.append(piece); }, maxBytes);
    return bytes;
}

std::vector<std::string> ReadTextLines(const fs::path& path, const std::string& shown, std::size_t maxBytes) {
    return SplitLines(DecodeText(ReadFileBytes(path, shown, maxBytes)).text);
}

namespace {

// CreateFileBeside once the name has been looked at: `existing` is what lstat found there, or null
// when nothing is there.
TemporaryFile CreateTemporaryBeside(const fs::path& path, const std::string& shown, const struct stat* existing) {
    const bool replacing = existing != nullptr && S_ISREG(existing->st_mode);
    // Names are drawn until one is free; O_EXCL makes the creation fail rather than open a file or
    // follow a link that appeared under the name meanwhile. Created with 0666, the kernel applies
    // the umask as to any new file.
    static std::atomic<std::uint64_t> counter{0};
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<std::uint64_t>(::getpid()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed += 0x9E3779B97F4A7C15ull * (counter.fetch_add(1) + 1);
        std::uint64_t bits = seed;
        TemporaryFile file;
        // A short name of its own rather than the target's name with a suffix, so that any name
        // that fits the file system can be written.
        file.name = (path.parent_path() / kTemporaryPrefix).string();
        for (int i = 0; i < 6; ++i, bits /= 62) file.name += kLetters[bits % 62];
        file.fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (file.fd < 0) {
            if (errno == EEXIST) continue;
            throw Error(kErrFileWrite, "Cannot write " + shown + ": " + SystemText(errno));
        }
        if (replacing && ::fchmod(file.fd, existing->st_mode & 0777) != 0) {
            const int code = errno;
            ::close(file.fd);
            ::unlink(file.name.c_str());
            throw Error(kErrFileWrite, "Cannot write " + shown + ": " + SystemText(code));
        }
        return file;
    }
    throw Error(kErrFileWrite, "Cannot write " + shown + ": no free temporary name beside it");
}

}  // namespace

TemporaryFile CreateFileBeside(const fs::path& path, const std::string& shown) {
    struct stat existing {};
    return CreateTemporaryBeside(path, shown, ::lstat(path.c_str(), &existing) == 0 ? &existing : nullptr);
}

namespace {

// Writes all of `bytes`; 0 on success, else the number of the error.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

[[noreturn]] void ThrowCannotWrite(const std::string& shown, int code) {
    throw Error(kErrFileWrite, "Cannot write " + shown + ": " + SystemText(code));
}

// Writes a file whose name is free as a file without a name (O_TMPFILE) that is linked in once it is
// whole: one name added, where the temporary name costs a second name and a rename. A failed write
// leaves nothing, as the unnamed file vanishes with its descriptor. False when this way is closed
// (the file system makes no unnamed files, /proc is not there, the name was taken meanwhile, or the
// folder refuses); the caller then writes through a temporary name, which reports any lasting
// failure as it always has.
bool WriteNewFileUnnamed(const fs::path& path, std::string_view bytes, const std::string& shown, OnStop onStop) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (const int code = WriteAll(fd, bytes); code != 0) {
        ::close(fd);
        ThrowCannotWrite(shown, code);
    }
    // linkat never replaces a name, nor follows a link at it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Only a write that may be abandoned holds the signals back: the others keep their system calls.
    std::optional<HeldStopSignals> held;
    if (onStop == OnStop::Abandon) held.emplace();
    if (onStop == OnStop::Abandon && StopSignals::Received() != 0) {
        ::close(fd);
        throw StopRequested(StopSignals::Received());
    }
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        // The name was free before the link, so taking it away again leaves things as they were.
        const int code = errno;
        ::unlink(path.c_str());
        ThrowCannotWrite(shown, code);
    }
    return true;
}

// Writes into what is at the name as it is: a device or a FIFO takes the bytes where it sends them.
// Opened without blocking, so that a FIFO nobody reads is an error rather than a wait.
void WriteInPlace(const fs::path& path, std::string_view bytes, const std::string& shown, OnStop onStop, bool throughLink) {
    if (onStop == OnStop::Abandon && StopSignals::Received() != 0) throw StopRequested(StopSignals::Received());
    const int fd = ::open(path.c_str(), O_WRONLY | (throughLink ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) ThrowCannotWrite(shown, errno);
    const int flags = ::fcntl(fd, F_GETFL);
    int code = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? errno : 0;
    if (code == 0) code = WriteAll(fd, bytes);
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) ThrowCannotWrite(shown, code);
}

}  // namespace

void WriteFileAtomically(const fs::path& path, std::string_view bytes, const std::string& shown, OnStop onStop) {
    // A name that is taken goes the way of the temporary name straight away: the unnamed file would
    // be written only to be refused its name.
    struct stat existing {};
    const bool taken = ::lstat(path.c_str(), &existing) == 0;
    if (taken && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        WriteInPlace(path, bytes, shown, onStop, false);
        return;
    }
    // A link to a character device or a FIFO (/dev/stdout, /dev/fd/1) is written through, as the
    // stream it names; a link to anything else is replaced.
    struct stat target {};
    if (taken && S_ISLNK(existing.st_mode) && ::stat(path.c_str(), &target) == 0 &&
        (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))) {
        WriteInPlace(path, bytes, shown, onStop, true);
        return;
    }
    if (!taken && WriteNewFileUnnamed(path, bytes, shown, onStop)) return;
    const TemporaryFile temporary = CreateTemporaryBeside(path, shown, taken ? &existing : nullptr);
    const int fd = temporary.fd;
    if (const int code = WriteAll(fd, bytes); code != 0) {
        ::close(fd);
        ::unlink(temporary.name.c_str());
        ThrowCannotWrite(shown, code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.name.c_str());
        ThrowCannotWrite(shown, code);
    }
    std::optional<HeldStopSignals> held;
    if (onStop == OnStop::Abandon) held.emplace();
    if (onStop == OnStop::Abandon && StopSignals::Received() != 0) {
        ::unlink(temporary.name.c_str());
        throw StopRequested(StopSignals::Received());
    }
    // rename replaces the name itself: a symbolic link there is replaced, not followed, and a hard
    // link's other names keep the old contents.
    if (std::rename(temporary.name.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.name.c_str());
        ThrowCannotWrite(shown, code);
    }
}

}  // namespace tev

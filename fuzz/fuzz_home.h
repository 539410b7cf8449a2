#pragma once

// The application folder a fuzz target writes frames into: "tev-fuzz-<pid>" in the temporary folder,
// with empty chars and pic folders, made once per process.
//
// libFuzzer ends a process in several ways: exit() after -runs or -max_total_time, but _Exit() on a
// crash, a timeout, a memory blow-up, SIGINT or SIGTERM, and a sanitizer report ends it without any
// exit hook. So besides an atexit hook for the ordinary end, a watcher process forked at the start
// removes the folder once the fuzzer is gone, however it ended; and folders of processes that no
// longer run (a watcher killed along with its fuzzer) are removed when the next fuzzer starts.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tev::fuzzing {

inline constexpr const char* kHomePrefix = "tev-fuzz-";

// Removes the folders "tev-fuzz-<pid>" in `temp` whose process no longer runs.
inline void RemoveStaleHomes(const std::filesystem::path& temp) {
    namespace fs = std::filesystem;
    const std::string prefix = kHomePrefix;
    std::vector<fs::path> stale;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string pid = name.substr(prefix.size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!fs::exists(fs::path("/proc") / pid, ec)) stale.push_back(entry.path());
    }
    for (const fs::path& folder : stale) fs::remove_all(folder, ec);
}

// Forks a process that waits until this one has ended, by whatever path, and then removes `folder`.
// It waits on a pipe whose write end only this process holds, so it sees end of file when this
// process is gone. Everything the child needs is prepared before the fork: it makes only
// async-signal-safe calls and then runs rm.
inline void RemoveWhenProcessEnds(const std::filesystem::path& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    std::string target = folder.string();
    char program[] = "/bin/rm";
    char flags[] = "-rf";
    char dashes[] = "--";
    char* argv[] = {program, flags, dashes, target.data(), nullptr};
    // Ctrl-C and a SIGTERM to the process group reach the watcher too; it ignores them to outlive the
    // fuzzer. They are blocked over the fork so that none arrives before the watcher ignores it.
    sigset_t ending;
    sigset_t before;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[1]);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_IGN);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        // Holds no end of the fuzzer's output, so that nobody reading it waits for the watcher.
        const int none = ::open("/dev/null", O_RDWR);
        if (none >= 0) {
            for (int fd = 0; fd < 3; ++fd) ::dup2(none, fd);
        }
        char byte;
        for (ssize_t n; (n = ::read(ends[0], &byte, 1)) != 0;) {
            if (n < 0 && errno != EINTR) break;
        }
        ::execv(program, argv);
        ::_exit(1);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(ends[0]);
    // The write end stays open, on purpose, for as long as this process runs.
}

inline const std::filesystem::path& FuzzHome() {
    namespace fs = std::filesystem;
    static const fs::path home = [] {
        const fs::path temp = fs::temp_directory_path();
        RemoveStaleHomes(temp);
        const fs::path folder = temp / (kHomePrefix + std::to_string(::getpid()));
        std::error_code ec;
        // A folder with this process's number is left from an earlier process of that number.
        fs::remove_all(folder, ec);
        if (!fs::create_directories(folder / "chars", ec) || !fs::create_directories(folder / "pic", ec)) std::abort();
        RemoveWhenProcessEnds(folder);
        std::atexit([] {
            std::error_code error;
            fs::remove_all(FuzzHome(), error);
        });
        return folder;
    }();
    return home;
}

// Empties the pic folder for the next input.
inline void EmptyPicFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FuzzHome() / "pic", ec);
    std::filesystem::create_directories(FuzzHome() / "pic", ec);
}

}  // namespace tev::fuzzing

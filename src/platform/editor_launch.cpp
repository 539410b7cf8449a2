#include "platform/editor_launch.h"

#include "platform/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tev::platform {

std::vector<std::string> SplitCommandWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            word.append(text.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
                word += text[i];
            }
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

namespace {

// The words of the variable `name` with their program found in place of the first; nothing when
// it is unset, blank, or its program is not found.
std::optional<std::vector<std::string>> CommandOf(std::string_view name, const EnvironmentLookup& environment,
                                                  const ProgramLookup& findProgram) {
    const std::optional<std::string> value = environment(name);
    if (!value) return std::nullopt;
    std::vector<std::string> words = SplitCommandWords(*value);
    if (words.empty()) return std::nullopt;
    const std::optional<std::string> program = findProgram(words[0]);
    if (!program) return std::nullopt;
    words[0] = *program;
    return words;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::vector<std::string>> EditorCommand(const EnvironmentLookup& environment,
                                                      const ProgramLookup& findProgram) {
    if (auto visual = CommandOf("VISUAL", environment, findProgram)) return visual;
    if (auto editor = CommandOf("EDITOR", environment, findProgram)) {
        std::optional<std::vector<std::string>> terminal;
        if (auto debian = findProgram("x-terminal-emulator")) {
            terminal = std::vector<std::string>{*debian};
        } else {
            terminal = CommandOf("TERMINAL", environment, findProgram);
        }
        if (terminal) {
            terminal->push_back("-e");
            terminal->insert(terminal->end(), editor->begin(), editor->end());
            return terminal;
        }
    }
    if (auto open = findProgram("xdg-open")) return std::vector<std::string>{*open};
    return std::nullopt;
}

std::optional<std::string> FindProgram(const std::string& word, const EnvironmentLookup& environment) {
    if (word.empty()) return std::nullopt;
    if (word.find('/') != std::string::npos) {
        if (IsExecutableFile(word)) return word;
        return std::nullopt;
    }
    const std::string path = environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty entry is the current folder, as the shell takes it.
        const std::string folder = end == start ? "." : path.substr(start, end - start);
        const std::string candidate = folder + "/" + word;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> SystemEditorCommand() {
    const EnvironmentLookup environment = [](std::string_view name) { return LookUpEnvironment(name); };
    return EditorCommand(environment, [&environment](const std::string& word) { return FindProgram(word, environment); });
}

bool LaunchDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // Everything the child needs is made before the fork: after it, in a process with threads, only
    // calls that are safe in a signal handler may be made.
    std::vector<char*> args;
    for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) return false;
    // The program's start is reported through a pipe that closes on a successful exec and carries
    // the error number of a failed one.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(devNull);
        return false;
    }
    // Two forks, so that the program is the child of no one here and no zombie is left behind.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            ::setsid();
            ::dup2(devNull, STDIN_FILENO);
            ::execv(args[0], args.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(devNull);
    bool started = child > 0;
    if (started) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got = 0;
        do {
            got = ::read(report[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        started = got == 0;
    }
    ::close(report[0]);
    return started;
}

}  // namespace tev::platform

#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tev {

// No file the program reads needs more; larger ones are refused before they are read.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;

// The application folder: it holds tev.ini, chars/ and pic/. Chosen by --home, else the TEV_HOME
// environment variable, else the folder of the executable.
std::filesystem::path FindAppFolder(const std::string& homeOption, const char* argv0);

// Resolves a path typed by a user or written in a definition, relative to `base`. "\" separates
// folders as "/" does, and a component that does not exist with its exact case matches one that
// differs only in letter case (definitions written on case-insensitive file systems load unchanged).
// The result may not exist; the caller reports that.
std::filesystem::path ResolvePath(const std::filesystem::path& base, std::string_view relative);

// Reads a whole file. Raises 53 "File not found: <shown>" when it is missing, 52 when the name is
// unusable (empty, a folder, or not a regular file such as a FIFO or a device, refused without
// waiting), 7 when the file holds more than `maxBytes`, and 75 on a read error.
// `shown` is the name used in messages.
std::string ReadFileBytes(const std::filesystem::path& path, const std::string& shown,
                          std::size_t maxBytes = kMaxReadBytes);

// Reads a whole file as ReadFileBytes does, handing it to `consume` a piece at a time (at most 64 KiB
// each) rather than holding it whole; the errors are those of ReadFileBytes.
void ReadFileInPieces(const std::filesystem::path& path, const std::string& shown,
                      const std::function<void(std::string_view)>& consume, std::size_t maxBytes = kMaxReadBytes);

// Reads a text file line by line in any of the encodings DecodeText accepts.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path, const std::string& shown,
                                       std::size_t maxBytes = kMaxReadBytes);

// A new, empty file in the folder of `path` under a free temporary name, ".tev-XXXXXX", open for
// writing.
struct TemporaryFile {
    int fd = -1;
    std::string name;
};

// The start of the names of temporary files; six letters follow.
inline constexpr const char* kTemporaryPrefix = ".tev-";

// Creates the temporary file, in the folder of `path`, that is written and then renamed over `path`. Its permission bits are
// those of the regular file now at `path`, so that replacing a file keeps them; when there is none
// (or a link is there, which is not followed) they are the usual ones of a new file, 0666 less the
// umask. Raises 75 naming `shown` when the file cannot be made.
TemporaryFile CreateFileBeside(const std::filesystem::path& path, const std::string& shown);

// What a write does with a stop request (see StopSignals) received before the file is in place:
// finish the write, or abandon it, leaving nothing and raising StopRequested.
enum class OnStop { Finish, Abandon };

// Writes a file in full or not at all: the bytes go to a temporary file in the same folder, which is
// renamed into place; on failure the temporary file is removed, an earlier file of that name is left
// as it was, and error 75 names the path. The rename replaces whatever is at the name: a link there is
// replaced, never written through. A name that is not a regular file, a folder or a link (a device, a
// FIFO), or a link to a character device or a FIFO (/dev/stdout), is opened and written as it is,
// never replaced: /dev/null takes the bytes, /dev/full gives error 75. With OnStop::Abandon a stop request received before the rename, checked with the stop
// signals held back so that none slips in between, ends the write with StopRequested and leaves
// everything as it was.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, const std::string& shown,
                         OnStop onStop = OnStop::Finish);

}  // namespace tev

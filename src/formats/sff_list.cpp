#include "formats/sff_list.h"

#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tev::formats {

namespace fs = std::filesystem;

SffList::~SffList() { Close(); }

void SffList::Open(const fs::path& path, const std::string& shown, Placement placement) {
    Close();
    // The list is made under a temporary name and renamed over whatever has its name, so that a link
    // there is replaced rather than written through; the header and the entries are then written
    // through this descriptor. Placed at once, the rename comes before the header so that the space
    // of an earlier list (which may have filled the disk) is free for the new one.
    const TemporaryFile temporary = CreateFileBeside(path, shown);
    std::FILE* file = nullptr;
    const bool atOnce = placement == Placement::AtOnce;
    if ((atOnce && std::rename(temporary.name.c_str(), path.c_str()) != 0) ||
        (file = ::fdopen(temporary.fd, "wb")) == nullptr) {
        const int code = errno;
        ::close(temporary.fd);
        ::unlink(temporary.name.c_str());
        throw Error(kErrFileWrite, "Cannot write " + shown + ": " + std::strerror(code));
    }
    // Unbuffered, so that a failed write leaves nothing behind in a buffer that closing the file
    // would flush later, after the list has been cut back.
    std::setvbuf(file, nullptr, _IONBF, 0);
    file_ = file;
    path_ = path;
    shown_ = shown;
    pending_ = atOnce ? std::string() : temporary.name;
    size_ = 0;
    const std::string header[] = {kListRule, kListTitle, kListRule};
    WriteLines(header);
}

void SffList::Commit() {
    if (file_ == nullptr || pending_.empty()) return;
    if (std::rename(pending_.c_str(), path_.c_str()) != 0) {
        const int code = errno;
        Close();
        throw Error(kErrFileWrite, "Cannot write " + shown_ + ": " + std::strerror(code));
    }
    pending_.clear();
}

void SffList::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!pending_.empty()) ::unlink(pending_.c_str());
    pending_.clear();
}

void SffList::WriteLines(std::span<const std::string> lines) {
    if (file_ == nullptr) return;
    std::string bytes;
    for (const std::string& line : lines) {
        const auto encoded = EncodeWindows1252(line);
        if (!encoded) {
            throw Error(kErrBadFileName, "Bad file name: \"" + line + "\" cannot be written in the sffmaker list " +
                                             shown_ + ", whose code page is Windows-1252");
        }
        bytes += *encoded;
        bytes += "\r\n";
    }
    // The lines of one call are written whole or not at all: a write that fails part way (a full
    // disk) is cut back to where it started, so that sffmaker never meets half a frame entry.
    // The size is counted here rather than asked of the file, which would cost a system call per entry.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        const int code = errno;
        static_cast<void>(::ftruncate(::fileno(file_), size_));
        Close();
        throw Error(kErrFileWrite, "Cannot write " + shown_ + ": " + std::strerror(code));
    }
    size_ += static_cast<off_t>(bytes.size());
}

}  // namespace tev::formats

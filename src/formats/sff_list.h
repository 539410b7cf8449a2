#pragma once

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <sys/types.h>

namespace tev::formats {

// The three header lines written when the list is switched on.
inline constexpr const char* kListRule = ";========";
inline constexpr const char* kListTitle = ";sff bat for MUGEN sffmaker";

// The sffmaker list file: open from the moment the list switch goes on until it goes off (or a load,
// the message box or the window's end closes it). Lines are written in Windows-1252, each ended by
// CR LF, and flushed at once so that the file is complete whenever the program stops.
class SffList {
public:
    SffList() = default;
    SffList(const SffList&) = delete;
    SffList& operator=(const SffList&) = delete;
    ~SffList();

    // When a new list takes the place of the file of its name.
    enum class Placement {
        AtOnce,    // on opening: the file on disk is always the list being written
        OnCommit,  // on Commit: until then an earlier list stays as it is, and closing discards the new one
    };

    // Creates the file afresh with the header, replacing whatever has its name (a link there is
    // replaced, not written through). Raises error 75 naming `shown` when the file cannot be created
    // or written; the list is closed then.
    void Open(const std::filesystem::path& path, const std::string& shown, Placement placement = Placement::AtOnce);
    // Puts a list opened with Placement::OnCommit in the place of its name; it stays open. Raises 75
    // naming the list when that fails; the list is closed and discarded then.
    void Commit();
    // Closes the file, and discards a list that waits for its commit; closing a closed list does
    // nothing.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

    // Appends the lines (UTF-8). A line with a character Windows-1252 lacks raises error 52 and nothing
    // of the call is written; a failed write raises error 75, leaves nothing of the call in the file
    // and closes the list.
    void WriteLines(std::span<const std::string> lines);

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string shown_;
    // The temporary name of a list that waits for its commit; empty once it is in place.
    std::string pending_;
    // The bytes written so far: where a failed write is cut back to.
    off_t size_ = 0;
};

}  // namespace tev::formats

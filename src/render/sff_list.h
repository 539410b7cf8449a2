#pragma once

#include "model/character_model.h"
#include "model/error_report.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace tev::render {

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

    // Creates the file afresh with the header, replacing whatever has its name (a link there is
    // replaced, not written through). Raises error 75 naming `shown` when the file cannot be created
    // or written; the list is closed then.
    void Open(const std::filesystem::path& path, const std::string& shown);
    // Closes the file; closing a closed list does nothing.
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
};

// The list's file name "_" + list name + ".txt", where the list name is the part image's name
// before its first "." ("0" when there is none).
std::string ListFileName(const std::string& resName);

// Switches the list on: creates the "pic" folder when it is missing and opens the list of the loaded
// character there. A failure is reported through `report` (number and text naming the path) and
// leaves the list off; the result tells whether the list is on.
bool SwitchListOn(SffList& list, const model::CharacterModel& model, const std::filesystem::path& appFolder,
                  model::ErrorReport& report);

}  // namespace tev::render

#pragma once

#include "formats/sff_writer.h"
#include "render/frame_output.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tev::app {

// The files of the main window's Build SFF for a part image: the sffmaker list, the sprite archive,
// the animation file and the contact sheet of the frames in the pic folder, with the names messages
// show.
struct CharacterArchiveFiles {
    std::filesystem::path pic, list, sff, air, sheet;
    std::string listShown, sffShown, airShown, sheetShown;
};

// pic/_<image>.txt, pic/<image>.sff, pic/<image>.air and pic/<image>_sheet.png for the part image
// `resName`.
CharacterArchiveFiles ArchiveFiles(const std::filesystem::path& appFolder, const std::string& resName);

// How Build SFF writes the frames: the window's preview size and output switches.
struct ArchiveSettings {
    std::int32_t previewWidth = 0;
    std::int32_t previewHeight = 0;
    bool use256Colors = true;
    bool systemPalette = false;
    const formats::FrameCodec* format = &formats::DefaultFrameCodec();
};

// A new folder in the pic folder (".tev-XXXXXX") where a build writes its frames and its list until
// all are made; removed with what is left in it when the object goes.
class StagingFolder {
public:
    // Raises error 75 naming the pic folder when the folder cannot be made.
    explicit StagingFolder(const std::filesystem::path& picFolder);
    // Removes the staging folders a build that never ended (the program was killed) left in
    // `picFolder`. Only one program writes into a pic folder at a time, so none of them is in use
    // while no build runs.
    static void RemoveLeftOver(const std::filesystem::path& picFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Everything a build made, waiting in its staging folder and in memory to be put in place.
struct CharacterArchive {
    std::shared_ptr<StagingFolder> staging;
    std::vector<std::string> frames;  // file names in the staging folder, in the order written
    formats::SffArchive sff;          // version 1
    std::string air;
    std::size_t actions = 0;
    // The contact sheet of the frames, one row per action, as `tev sheet` draws it (PNG).
    std::string sheet;
    // What the export would say on the way: animations left out and why, scan entries that never
    // fired, frames cut off at the edge of the output canvas.
    std::vector<std::string> notes;
};

// How a build run in slices (the window's) is interrupted and followed: `stop` is asked after the
// definition is loaded and before every tick of the scan, and true ends the build there; `progress`
// hears what it is doing.
struct ArchiveSteps {
    std::function<bool()> stop;
    std::function<void(const std::string&)> progress;
};

// Does what "tev export NAME --format F --sff pic/<image>.sff --air pic/<image>.air" does for the
// definition `definition` of `appFolder` (F as `settings` chooses, with the same colours), with the
// build file beside the definition: a second engine loads it and plays every animation with scan
// lines, writing the frames and the list into a staging folder, and the archive, the animation
// file and the contact sheet of the frames written are made in memory. Nothing is written outside the staging folder. Raises tev::Error when
// the definition does not load or names no axis part, 256 colours are off, a frame cannot be
// written or read, no frame is written, or no animation makes an action; a report during the scan
// counts as an error. Returns nothing when `steps.stop` ended it.
std::optional<CharacterArchive> BuildCharacterArchive(const std::filesystem::path& appFolder,
                                                      const std::string& definition,
                                                      const CharacterArchiveFiles& files,
                                                      const ArchiveSettings& settings, const ArchiveSteps& steps = {});

// What InstallCharacterArchive has put in place so far.
struct InstalledParts {
    std::size_t frames = 0;
    bool list = false;
    bool sff = false;
    bool air = false;
    bool sheet = false;
};

// Puts the built files in place, each replacing the file of its name: the frames, the list, the
// archive, the animation file, then the contact sheet. Raises error 75 naming the file that could not be put in place;
// `installed` tells what was.
void InstallCharacterArchive(const CharacterArchive& archive, const CharacterArchiveFiles& files,
                             InstalledParts& installed);

}  // namespace tev::app

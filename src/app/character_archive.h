#pragma once

#include "formats/sff_writer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tev::app {

// The files of the main window's Build SFF for a part image: the sffmaker list it reads and the
// sprite archive and animation file it writes, in the pic folder, with the names messages show.
struct CharacterArchiveFiles {
    std::filesystem::path list, sff, air;
    std::string listShown, sffShown, airShown;
};

// pic/_<image>.txt, pic/<image>.sff and pic/<image>.air for the part image `resName`.
CharacterArchiveFiles ArchiveFiles(const std::filesystem::path& appFolder, const std::string& resName);

// Both files built in memory, with the counts the window reports.
struct CharacterArchive {
    formats::SffArchive sff;  // version 1
    std::string air;
    std::size_t actions = 0;  // actions in `air`
    std::size_t leftOut = 0;  // actions with an element whose sprite the list lacks
};

// How a build run in slices (the window's) is interrupted and followed: `stop` is asked after the
// list is read, after its frames are read and encoded, after the definition is loaded and before
// every tick of the scan, and true ends the build there; `progress` hears what it is doing.
struct ArchiveSteps {
    std::function<bool()> stop;
    std::function<void(const std::string&)> progress;
};

// Builds the archive of the list's sprites and the animation file of a dry scan of `definition`
// (a second engine on `appFolder` loads it and plays its animations without writing, in a preview
// of `previewWidth` x `previewHeight` as the window's), keeping the actions whose elements all name
// sprites of the list. Writes nothing. Raises tev::Error when the list or one of its frames is
// missing or broken, the list names no sprite, or the definition no longer loads or plays; a report
// during the scan counts as an error. Returns nothing when `steps.stop` ended it.
std::optional<CharacterArchive> BuildCharacterArchive(const std::filesystem::path& appFolder,
                                                      const std::string& definition,
                                                      const CharacterArchiveFiles& files, std::int32_t previewWidth,
                                                      std::int32_t previewHeight, const ArchiveSteps& steps = {});

}  // namespace tev::app

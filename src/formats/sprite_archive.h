#pragma once

#include "formats/sff_writer.h"
#include "formats/sprite_list.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tev::formats {

// Reads the frame of each entry from `folder` (where the list lies): the file the entry names, or,
// when a ".pcx" file is missing, the file of the same stem with the extension of another frame
// codec, in table order (".bmp", then ".png": the list names ".pcx" files whatever format the frames
// were written in). Each file is decoded by the codec its first bytes name. A name is found in any
// letter case, and a name starting with "/" or "\" is taken from the root. `shownFolder` prefixes
// relative file names in messages. A missing frame raises error 53 naming the file and its list line;
// a frame of more than 256 colours or a broken one raises error 321 naming them.
std::vector<SpriteFrame> ReadListFrames(std::span<const SpriteListEntry> entries, const std::filesystem::path& folder,
                                        const std::string& shownFolder);

// Reads the sprite list file at `listPath` a piece at a time; a list that names no sprite raises error
// 321.
std::vector<SpriteListEntry> ReadSpriteListFile(const std::filesystem::path& listPath, const std::string& listShown);

struct SffBuildOptions {
    // The file the archive will be written to, when given: a frame that is this file (by any name)
    // raises error 52 before any frame is read.
    std::filesystem::path output;
    std::string outputShown;
    // Asked before each frame is read; a signal number other than 0 ends the build with StopRequested.
    std::function<int()> stopRequested;
};

// The archive of the entries of the sprite list at `listPath`, whose frame names are relative to its
// folder; messages name the frames under the folder of `listShown`. Every frame is found before any is
// read; then each is read, decoded and encoded in turn and its pixels let go, and a file that several
// entries name is read once.
SffArchive BuildSffFromList(std::span<const SpriteListEntry> entries, const std::filesystem::path& listPath,
                            const std::string& listShown, SffVersion version, const SffBuildOptions& options = {});

// Whether two names lead to the same existing file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tev::formats

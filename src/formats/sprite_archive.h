#pragma once

#include "formats/sff_writer.h"
#include "formats/sprite_list.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tev::formats {

// Reads the frame of each entry from `folder` (where the list lies): the file the entry names, or,
// when a ".pcx" file is missing, the ".bmp" file of the same stem (the frames are BMP unless PCX was
// chosen). `shownFolder` prefixes file names in messages. A missing frame raises error 53 naming the
// file and its list line; a frame of more than 256 colours or a broken one raises error 321 naming
// them.
std::vector<SpriteFrame> ReadListFrames(std::span<const SpriteListEntry> entries, const std::filesystem::path& folder,
                                        const std::string& shownFolder);

// The archive of the sprite list at `listPath`, whose frame names are relative to its folder.
SffArchive BuildSffFromList(const std::filesystem::path& listPath, const std::string& listShown, SffVersion version);

}  // namespace tev::formats

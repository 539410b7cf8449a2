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

// Reads the sprite list file at `listPath`; a list that names no sprite raises error 321.
std::vector<SpriteListEntry> ReadSpriteListFile(const std::filesystem::path& listPath, const std::string& listShown);

// The archive of the entries of the sprite list at `listPath`, whose frame names are relative to its
// folder; messages name the frames under the folder of `listShown`.
SffArchive BuildSffFromList(std::span<const SpriteListEntry> entries, const std::filesystem::path& listPath,
                            const std::string& listShown, SffVersion version);

}  // namespace tev::formats

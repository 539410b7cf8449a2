#pragma once

#include "formats/bmp_reader.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tev::formats {

// Decodes the part image a definition names: an indexed BMP, an indexed PNG (bit depth 1, 2, 4 or 8)
// or an 8-bit PCX with its 256-colour palette, told apart by their first bytes, never by the file's
// extension. A file that starts as none of them is read as a BMP, whose reader names what is wrong.
// Every kind is held to the part image limits (kMaxPartImageSide, kMaxPartImagePixels) before its
// pixels are allocated; each reader's errors name `shown`.
IndexedImage DecodePartImage(std::string_view bytes, const std::string& shown);

// Reads and decodes a part image file; `shown` names it in error texts (for example "chars/x.bmp").
IndexedImage ReadPartImageFile(const std::filesystem::path& path, const std::string& shown);

}  // namespace tev::formats

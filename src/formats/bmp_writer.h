#pragma once

#include "formats/bmp_reader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tev::formats {

// The 256-colour and true-colour BMP encoders of the frame output, and the palette matching of its
// 256-colour modes. Colours are 0x00BBGGRR.

// An 8-bit BMP: 40-byte header, 256-entry colour table, rows bottom first, each padded to 4 bytes;
// the resolution and colour-count fields are 0. `indices` holds width x height bytes, top row first.
std::string EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices, const Palette& palette);

// An uncompressed 24-bit BMP of `colors` (width x height, top row first), rows bottom first, each
// padded to 4 bytes.
std::string EncodeBmp24(int width, int height, std::span<const std::uint32_t> colors);

// The index of the palette entry for a colour: an exact match if there is one, otherwise the entry
// whose largest per-channel difference by exclusive or is smallest, up to 8; the lowest index wins
// ties; 0 when no entry is that close.
std::uint8_t MatchPaletteIndex(std::uint32_t color, const Palette& palette);

// The fixed system palette of 256-colour output in the system-palette mode: the 20 classic static
// colours at 0-9 and 246-255, a 6 x 6 x 6 colour cube (levels 0, 51, 102, 153, 204, 255; red varying
// fastest) at 10-225 and a ramp of 20 greys (level round(255 x (k + 1) / 21) for k = 0..19, 12 to 243)
// at 226-245.
const Palette& SystemPalette();

// The system-palette entry nearest to a colour by squared RGB distance, the lowest index on ties.
std::uint8_t NearestSystemIndex(std::uint32_t color);

}  // namespace tev::formats

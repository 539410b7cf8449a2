#pragma once

#include "render/bmp_reader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tev::formats {

// One sprite for the archive: its numbers, its axis and its 256-colour picture.
struct SpriteFrame {
    std::int32_t group = 0;  // 0 to 65535
    std::int32_t image = 0;  // 0 to 65535
    std::int32_t axisX = 0;  // -32768 to 32767
    std::int32_t axisY = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // width x height, top row first
    render::Palette palette{};
};

enum class SffVersion { V1, V2 };

struct SffArchive {
    std::string bytes;
    // Sprites stored with their pixels, and sprites linked to the one before them.
    std::int32_t stored = 0;
    std::int32_t linked = 0;
};

// Builds a sprite archive of the sprites in their order.
//
// Version 1: the 512-byte header and one subfile per sprite, each a 32-byte subheader and an 8-bit
// PCX, contiguous and linked by exact offsets. The first sprite carries its palette; a sprite whose
// palette equals that of the sprite before it is flagged "same palette as previous" and stored
// without the palette, any other carries its own.
//
// Version 2.00: the header, one palette node per distinct palette (the first, at offset 512, is group
// 1 number 1, the character's palette; others follow as group 2, numbers 1 up), the sprite nodes,
// then the palettes and the sprites run-length encoded (RLE8) in the literal data block.
//
// In both, a sprite whose size, pixels and palette equal those of the sprite just before it is linked
// (no data) to the sprite holding that picture. Readers disagree on links further back (some take the
// previous sprite's size, some the linked one's), so no other sprite is linked; in version 1 a link
// to the first sprite is made only from the second, since some readers take a link field of 0 as
// "no link". Raises the overflow error when the archive would pass the 4 GiB its offsets reach.
SffArchive EncodeSff(std::span<const SpriteFrame> sprites, SffVersion version);

// The RLE8 stream of sprite archives (without its leading size): runs of up to 63 equal indices as
// 0x40 | n and the index; a single index outside 0x40 to 0x7F as itself.
std::string EncodeRle8(const std::vector<std::uint8_t>& indices);

}  // namespace tev::formats

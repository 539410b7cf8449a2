#pragma once

#include "formats/bmp_reader.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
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
    formats::Palette palette{};
};

enum class SffVersion { V1, V2 };

struct SffArchive {
    std::string bytes;
    // Sprites stored with their pixels, and sprites linked to the one before them.
    std::int32_t stored = 0;
    std::int32_t linked = 0;
};

// A picture encoded as an archive of one version stores it: version 1 an 8-bit PCX with its palette,
// version 2.00 the RLE8 stream. Encoding is a function of the pixels, so two pictures of the same
// size and palette are equal exactly when their encodings are; the decoded pixels need not be kept.
struct EncodedPicture {
    int width = 0;
    int height = 0;
    formats::Palette palette{};
    std::string data;
    friend bool operator==(const EncodedPicture&, const EncodedPicture&) = default;
};

// Raises the overflow error for a picture no archive can hold (a side below 1 or above 65535, or
// indices that do not match the size).
std::shared_ptr<const EncodedPicture> EncodePicture(int width, int height, const std::vector<std::uint8_t>& indices,
                                                    const formats::Palette& palette, SffVersion version);

// Builds a sprite archive one sprite at a time, so that a caller can decode each picture, add it and
// let its pixels go; one picture shared by several sprites is encoded once.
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
// "no link". A link is 16 bits wide: a sprite whose picture lies at index 65536 or later is stored
// again instead.
//
// Add raises the overflow error (6), naming the sprite and the limit, for what no field can hold: a
// group or image number outside 0 to 65535, an axis outside -32768 to 32767, and in version 2.00 a
// 65,537th distinct palette (palette indices are 16 bits wide). A refused sprite leaves the builder
// as it was. Finish raises the overflow error when the archive would pass the 4 GiB its offsets reach.
class SffBuilder {
public:
    explicit SffBuilder(SffVersion version);

    // Adds a sprite of the numbers of `numbers` (its group, image and axis; its picture is not looked
    // at) showing `picture`, which must have been encoded for this builder's version. `name` names the
    // sprite in messages.
    void Add(const SpriteFrame& numbers, std::shared_ptr<const EncodedPicture> picture, const std::string& name);
    void Add(const SpriteFrame& sprite, const std::string& name);

    std::size_t Count() const { return sprites_.size(); }
    SffArchive Finish() const;

private:
    struct Sprite {
        std::int32_t group, image, axisX, axisY;
        std::shared_ptr<const EncodedPicture> picture;
        // The sprite whose data this one is linked to, or -1 when it holds its own.
        std::int64_t link;
        // Version 1: the palette is that of the sprite before. Version 2.00: the palette node.
        bool samePalette;
        std::uint32_t palette;
    };

    std::uint32_t PaletteIndex(const formats::Palette& palette, const std::string& name);
    // The bytes of the archive of either version into `out`, given the size of the sprites' data.
    void WriteV1(std::string& out, std::uint64_t size) const;
    void WriteV2(std::string& out, std::uint64_t size) const;

    SffVersion version_;
    std::vector<Sprite> sprites_;
    // Version 2.00: the distinct palettes in their order, as the literal block holds them (4 bytes a
    // colour), found again through a hash of those bytes.
    std::string paletteBytes_;
    std::unordered_multimap<std::uint64_t, std::uint32_t> paletteByHash_;
};

// Builds a sprite archive of the sprites in their order (see SffBuilder).
SffArchive EncodeSff(std::span<const SpriteFrame> sprites, SffVersion version);

// The RLE8 stream of sprite archives (without its leading size): runs of up to 63 equal indices as
// 0x40 | n and the index; a single index outside 0x40 to 0x7F as itself.
std::string EncodeRle8(const std::vector<std::uint8_t>& indices);

}  // namespace tev::formats

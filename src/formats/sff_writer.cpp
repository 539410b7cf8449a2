/*
 * Turns 256-colour sprites into a sprite archive in one of two layouts. EncodePicture converts a
 * picture's pixels once into the stored form of the chosen version. SffBuilder::Add then checks a
 * sprite's numbers and gives it a palette: a deduplicated palette index in version 2, or a
 * same-as-previous flag in version 1. Add also links the sprite to an earlier one when its picture
 * repeats the previous sprite's. Finish totals the stored data and hands it to WriteV1 or WriteV2,
 * which place the header, tables and data at exact offsets; EncodeSff runs this whole path over a
 * list of frames in order.
 */
#include "formats/sff_writer.h"

#include "base/error.h"
#include "formats/little_endian.h"
#include "formats/pcx.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace tev::formats {

namespace {

constexpr char kSignature[12] = {'E', 'l', 'e', 'c', 'b', 'y', 't', 'e', 'S', 'p', 'r', '\0'};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kSubheaderSize = 32;
constexpr std::size_t kPaletteNodeSize = 16;
constexpr std::size_t kSpriteNodeSize = 28;
// A palette in the version 2 literal block takes 4 bytes a colour, so 256 colours take 1024 bytes.
constexpr std::size_t kPaletteBytes = 256 * 4;
// An 8-bit PCX ends with one byte followed by 256 three-byte colours, 769 bytes in all; this is
// cut from a version 1 sprite whose palette is shared with the previous one.
constexpr std::size_t kPcxPaletteTrailer = 1 + 256 * 3;
constexpr std::uint8_t kFormatRle8 = 2;
// The largest index a 16-bit link or palette field holds.
constexpr std::int64_t kLargest16 = 65535;

// The cast to unsigned keeps the two's complement bits, so a negative axis is handed over with its
// low 16 bits in their signed form.
void Put16(std::string& out, std::size_t at, std::int64_t value) {
    PutLittleEndian(out, at, static_cast<std::uint64_t>(value), 2);
}

// Offsets, sizes and counts all pass through here, so a value past 32 bits is refused rather than
// cut short.
void Put32(std::string& out, std::size_t at, std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        throw OverflowError("a sprite archive larger than its 4 GiB offsets reach");
    }
    PutLittleEndian(out, at, value, 4);
}

// Both bounds are inclusive.
void CheckRange(std::int32_t value, std::int32_t low, std::int32_t high, const char* what, const std::string& name) {
    if (value < low || value > high) {
        throw OverflowError(name + ": the " + what + " " + std::to_string(value) + " is outside " + std::to_string(low) +
                            " to " + std::to_string(high) + ", which a sprite archive holds");
    }
}

// FNV-1a over the palette's bytes as the literal block holds them.
std::uint64_t PaletteHash(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
    return hash;
}

// Each entry becomes red, green, blue and a zero byte, so the literal is 4 bytes per palette
// entry.
std::string PaletteLiteral(const formats::Palette& palette) {
    std::string bytes;
    bytes.reserve(kPaletteBytes);
    for (const formats::PaletteEntry& e : palette) {
        bytes += static_cast<char>(e.red);
        bytes += static_cast<char>(e.green);
        bytes += static_cast<char>(e.blue);
        bytes += '\0';
    }
    return bytes;
}

// The address test skips the full comparison of width, height, palette and data when both sprites
// share one picture object.
bool SamePicture(const EncodedPicture& a, const EncodedPicture& b) { return &a == &b || a == b; }

}  // namespace

std::shared_ptr<const EncodedPicture> EncodePicture(int width, int height, const std::vector<std::uint8_t>& indices,
                                                    const formats::Palette& palette, SffVersion version) {
    // Sides must fit the 16-bit size fields, and the product is taken in size_t so that 65535 x
    // 65535 cannot overflow int before it is compared with the index count.
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw OverflowError("a sprite of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels in a sprite archive");
    }
    auto picture = std::make_shared<EncodedPicture>();
    picture->width = width;
    picture->height = height;
    picture->palette = palette;
    picture->data = version == SffVersion::V1 ? formats::EncodePcx8(width, height, indices, palette) : EncodeRle8(indices);
    return picture;
}

SffBuilder::SffBuilder(SffVersion version) : version_(version) {}

// Palettes are deduplicated through a hash, but each candidate in the hash bucket is compared byte
// for byte with its stored copy, so a collision never merges two different palettes; a new palette
// takes the next index.
std::uint32_t SffBuilder::PaletteIndex(const formats::Palette& palette, const std::string& name) {
    const std::string bytes = PaletteLiteral(palette);
    const std::uint64_t hash = PaletteHash(bytes);
    const auto [first, last] = paletteByHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (std::string_view(paletteBytes_).substr(it->second * kPaletteBytes, kPaletteBytes) == bytes) return it->second;
    }
    const std::size_t index = paletteBytes_.size() / kPaletteBytes;
    // Indices count from 0, so index 65535 is the 65536th palette; the throw comes before anything
    // is appended, leaving the builder unchanged.
    if (static_cast<std::int64_t>(index) > kLargest16) {
        throw OverflowError(name + " brings palette " + std::to_string(index + 1) +
                            "; a version 2.00 sprite archive holds at most 65536 palettes");
    }
    paletteBytes_ += bytes;
    paletteByHash_.emplace(hash, static_cast<std::uint32_t>(index));
    return static_cast<std::uint32_t>(index);
}

void SffBuilder::Add(const SpriteFrame& numbers, std::shared_ptr<const EncodedPicture> picture, const std::string& name) {
    CheckRange(numbers.group, 0, 65535, "group number", name);
    CheckRange(numbers.image, 0, 65535, "image number", name);
    CheckRange(numbers.axisX, -32768, 32767, "axis x", name);
    CheckRange(numbers.axisY, -32768, 32767, "axis y", name);
    // A sprite starts unlinked (-1), without the same-palette flag and at palette 0.
    Sprite sprite{numbers.group, numbers.image, numbers.axisX, numbers.axisY, std::move(picture), -1, false, 0};
    const std::size_t i = sprites_.size();
    if (version_ == SffVersion::V2) {
        sprite.palette = PaletteIndex(sprite.picture->palette, name);
    } else {
        // The first sprite is never flagged, so a version 1 archive always stores its first
        // palette.
        sprite.samePalette = i > 0 && sprite.picture->palette == sprites_.back().picture->palette;
    }
    if (i > 0 && SamePicture(*sprite.picture, *sprites_.back().picture)) {
        const Sprite& previous = sprites_.back();
        // When the previous sprite is itself linked, this one links to the same stored sprite, so
        // a link never points at linked data. With three equal sprites in version 2, sprite 1
        // links to 0 and sprite 2 also links to 0; in version 1 sprite 2 fails the next test
        // (target 0, i 2) and is stored again.
        const std::int64_t target = previous.link >= 0 ? previous.link : static_cast<std::int64_t>(i - 1);
        const bool linkable = target > 0 || i == 1 || version_ == SffVersion::V2;
        // A target past the 16-bit link field leaves the sprite unlinked, so its data is stored
        // again.
        if (linkable && target <= kLargest16) sprite.link = target;
    }
    sprites_.push_back(std::move(sprite));
}

void SffBuilder::Add(const SpriteFrame& sprite, const std::string& name) {
    Add(sprite, EncodePicture(sprite.width, sprite.height, sprite.indices, sprite.palette, version_), name);
}

SffArchive SffBuilder::Finish() const {
    SffArchive archive;
    std::string& out = archive.bytes;
    // Sizes are added up first, so that an archive beyond 4 GiB is refused before it is made.
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Sprite& s = sprites_[i];
        if (s.link >= 0) {
            ++archive.linked;
            continue;
        }
        ++archive.stored;
        // In version 2 each stored sprite's data is preceded by a 4-byte pixel count; linked
        // sprites add no data in either version.
        size += s.picture->data.size() + (version_ == SffVersion::V1 ? 0 : 4);
        if (version_ == SffVersion::V1 && s.samePalette) size -= kPcxPaletteTrailer;
    }
    if (version_ == SffVersion::V1) {
        WriteV1(out, size);
    } else {
        WriteV2(out, size);
    }
    return archive;
}

void SffBuilder::WriteV1(std::string& out, std::uint64_t size) const {
    // Every sprite, linked or not, has a 32-byte subheader; only stored sprites add data.
    size += kHeaderSize + kSubheaderSize * static_cast<std::uint64_t>(sprites_.size());
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw OverflowError("a sprite archive larger than its 4 GiB offsets reach");
    }
    out.reserve(size);
    out.assign(kHeaderSize, '\0');
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    out[12] = 0;
    out[13] = 1;
    out[14] = 0;
    out[15] = 1;
    std::set<std::int32_t> groups;
    for (const Sprite& s : sprites_) groups.insert(s.group);
    // The group count is the number of distinct group numbers, gathered in the set.
    Put32(out, 16, groups.size());
    Put32(out, 20, sprites_.size());
    Put32(out, 24, kHeaderSize);
    Put32(out, 28, kSubheaderSize);
    out[32] = 1;  // shared palette
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Sprite& s = sprites_[i];
        std::string_view data;
        if (s.link < 0) {
            data = s.picture->data;
            if (s.samePalette) data.remove_suffix(kPcxPaletteTrailer);
        }
        const std::size_t at = out.size();
        out.append(kSubheaderSize, '\0');
        const bool last = i + 1 == sprites_.size();
        // The next subfile starts right after this subheader and its data, and the last sprite
        // writes 0. For example, a subfile at 512 with 1000 data bytes points to 1544.
        Put32(out, at, last ? 0 : at + kSubheaderSize + data.size());
        Put32(out, at + 4, data.size());
        Put16(out, at + 8, s.axisX);
        Put16(out, at + 10, s.axisY);
        Put16(out, at + 12, s.group);
        Put16(out, at + 14, s.image);
        // An unlinked sprite writes 0 here, the same value as a link to the first sprite.
        Put16(out, at + 16, std::max<std::int64_t>(s.link, 0));
        out[at + 18] = s.samePalette ? 1 : 0;
        out += data;
    }
}

void SffBuilder::WriteV2(std::string& out, std::uint64_t size) const {
    // The layout is the 512-byte header, 16 bytes per palette node, 28 bytes per sprite node, then
    // the literal block of palettes followed by sprite data. With 2 palettes and 3 sprites, the
    // sprite table is at 544 and the literal block at 628.
    const std::size_t palettes = paletteBytes_.size() / kPaletteBytes;
    const std::uint64_t spriteTable = kHeaderSize + kPaletteNodeSize * static_cast<std::uint64_t>(palettes);
    const std::uint64_t literalAt = spriteTable + kSpriteNodeSize * static_cast<std::uint64_t>(sprites_.size());
    const std::uint64_t literalSize = paletteBytes_.size() + size;
    if (literalAt + literalSize > std::numeric_limits<std::uint32_t>::max()) {
        throw OverflowError("a sprite archive larger than its 4 GiB offsets reach");
    }
    out.reserve(literalAt + literalSize);
    // Header and nodes are zero-filled up front so their fields can be written in place while the
    // literal block is appended.
    out.assign(literalAt, '\0');
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    out[15] = 2;  // version 2.00
    out[27] = 2;  // readable by loaders of version 2 on
    Put32(out, 36, spriteTable);
    Put32(out, 40, sprites_.size());
    Put32(out, 44, kHeaderSize);
    Put32(out, 48, palettes);
    Put32(out, 52, literalAt);
    Put32(out, 56, literalSize);
    // This is the offset just past the literal block, which is also the end of the file.
    Put32(out, 60, literalAt + literalSize);
    Put32(out, 64, 0);
    for (std::size_t p = 0; p < palettes; ++p) {
        const std::size_t at = kHeaderSize + kPaletteNodeSize * p;
        Put16(out, at, p == 0 ? 1 : 2);
        // Palette 0 gets group 1 number 1, and palette p after it gets group 2 number p; palette
        // 3, for example, is group 2 number 3.
        Put16(out, at + 2, p == 0 ? 1 : static_cast<std::int64_t>(p));
        Put16(out, at + 4, 256);
        // The palette offset is relative to the literal block, where palettes lie first in index
        // order.
        Put32(out, at + 8, p * kPaletteBytes);
        Put32(out, at + 12, kPaletteBytes);
    }
    out += paletteBytes_;
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Sprite& s = sprites_[i];
        const std::size_t at = spriteTable + kSpriteNodeSize * i;
        Put16(out, at, s.group);
        Put16(out, at + 2, s.image);
        Put16(out, at + 4, s.picture->width);
        Put16(out, at + 6, s.picture->height);
        Put16(out, at + 8, s.axisX);
        Put16(out, at + 10, s.axisY);
        Put16(out, at + 12, std::max<std::int64_t>(s.link, 0));
        out[at + 14] = static_cast<char>(kFormatRle8);
        out[at + 15] = 8;
        Put16(out, at + 24, s.palette);
        // A linked sprite keeps the data offset and length of 0 left by the zero fill.
        if (s.link >= 0) continue;
        const std::size_t data = out.size();
        out.append(4, '\0');
        Put32(out, data, static_cast<std::uint64_t>(s.picture->width) * static_cast<std::uint64_t>(s.picture->height));
        out += s.picture->data;
        // The data offset is relative to the literal block, and the length counts the 4-byte pixel
        // count as well as the stream.
        Put32(out, at + 16, data - literalAt);
        Put32(out, at + 20, out.size() - data);
    }
}

// Runs stop at 63 because a run's length fills the low 6 bits of the 0x40 | n byte, and 0x40 | 63
// is 0x7F. A lone index from 0x40 to 0x7F would look like a run byte, so it is written as a run of
// 1: lone 0x45 gives 0x41 0x45, lone 0x10 gives 0x10, and four 0x10 give 0x44 0x10.
std::string EncodeRle8(const std::vector<std::uint8_t>& indices) {
    std::string out;
    out.reserve(indices.size() / 2 + 16);
    for (std::size_t x = 0; x < indices.size();) {
        const std::uint8_t value = indices[x];
        std::size_t run = 1;
        while (x + run < indices.size() && run < 63 && indices[x + run] == value) ++run;
        if (run > 1 || (value & 0xC0) == 0x40) out += static_cast<char>(0x40 | run);
        out += static_cast<char>(value);
        x += run;
    }
    return out;
}

SffArchive EncodeSff(std::span<const SpriteFrame> sprites, SffVersion version) {
    SffBuilder builder(version);
    // Sprites are named from 1 in messages.
    for (std::size_t i = 0; i < sprites.size(); ++i) builder.Add(sprites[i], "sprite " + std::to_string(i + 1));
    return builder.Finish();
}

}  // namespace tev::formats

#include "formats/sff_writer.h"

#include "base/error.h"
#include "render/pcx.h"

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
constexpr std::size_t kPcxPaletteTrailer = 1 + 256 * 3;
constexpr std::uint8_t kFormatRle8 = 2;

void Put16(std::string& out, std::size_t at, std::int64_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::size_t at, std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        throw OverflowError("a sprite archive larger than its 4 GiB offsets reach");
    }
    for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

bool SamePicture(const SpriteFrame& a, const SpriteFrame& b) {
    return a.width == b.width && a.height == b.height && a.indices == b.indices && a.palette == b.palette;
}

// For each sprite, the sprite whose picture it is linked to, or -1 when it holds its own data.
std::vector<std::int64_t> Links(std::span<const SpriteFrame> sprites, bool linkToFirstFromAnywhere) {
    std::vector<std::int64_t> link(sprites.size(), -1);
    for (std::size_t i = 1; i < sprites.size(); ++i) {
        if (!SamePicture(sprites[i], sprites[i - 1])) continue;
        const std::int64_t target = link[i - 1] >= 0 ? link[i - 1] : static_cast<std::int64_t>(i - 1);
        if (target > 0 || i == 1 || linkToFirstFromAnywhere) link[i] = target;
    }
    return link;
}

SffArchive EncodeV1(std::span<const SpriteFrame> sprites) {
    const std::vector<std::int64_t> link = Links(sprites, false);
    SffArchive archive;
    std::string& out = archive.bytes;
    out.assign(kHeaderSize, '\0');
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    out[12] = 0;
    out[13] = 1;
    out[14] = 0;
    out[15] = 1;
    std::set<std::int32_t> groups;
    for (const SpriteFrame& s : sprites) groups.insert(s.group);
    Put32(out, 16, groups.size());
    Put32(out, 20, sprites.size());
    Put32(out, 24, kHeaderSize);
    Put32(out, 28, kSubheaderSize);
    out[32] = 1;  // shared palette
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteFrame& s = sprites[i];
        const bool samePalette = i > 0 && s.palette == sprites[i - 1].palette;
        std::string data;
        if (link[i] < 0) {
            data = render::EncodePcx8(s.width, s.height, s.indices, s.palette);
            if (samePalette) data.resize(data.size() - kPcxPaletteTrailer);
        }
        const std::size_t at = out.size();
        out.append(kSubheaderSize, '\0');
        const bool last = i + 1 == sprites.size();
        Put32(out, at, last ? 0 : at + kSubheaderSize + data.size());
        Put32(out, at + 4, data.size());
        Put16(out, at + 8, s.axisX);
        Put16(out, at + 10, s.axisY);
        Put16(out, at + 12, s.group);
        Put16(out, at + 14, s.image);
        Put16(out, at + 16, std::max<std::int64_t>(link[i], 0));
        out[at + 18] = samePalette ? 1 : 0;
        out += data;
        ++(link[i] < 0 ? archive.stored : archive.linked);
    }
    if (out.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw OverflowError("a sprite archive larger than its 4 GiB offsets reach");
    }
    return archive;
}

SffArchive EncodeV2(std::span<const SpriteFrame> sprites) {
    const std::vector<std::int64_t> link = Links(sprites, true);
    std::vector<const render::Palette*> palettes;
    std::vector<std::size_t> paletteOf(sprites.size(), 0);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const auto found = std::find_if(palettes.begin(), palettes.end(),
                                        [&](const render::Palette* p) { return *p == sprites[i].palette; });
        paletteOf[i] = static_cast<std::size_t>(found - palettes.begin());
        if (found == palettes.end()) palettes.push_back(&sprites[i].palette);
    }

    // The literal data block: the palettes, then the sprites.
    std::string literal;
    for (const render::Palette* palette : palettes) {
        for (const render::PaletteEntry& e : *palette) {
            literal += static_cast<char>(e.red);
            literal += static_cast<char>(e.green);
            literal += static_cast<char>(e.blue);
            literal += '\0';
        }
    }
    SffArchive archive;
    std::vector<std::pair<std::size_t, std::size_t>> spans(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (link[i] >= 0) {
            ++archive.linked;
            continue;
        }
        ++archive.stored;
        const SpriteFrame& s = sprites[i];
        const std::size_t at = literal.size();
        literal.append(4, '\0');
        Put32(literal, at, static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(s.height));
        literal += EncodeRle8(s.indices);
        spans[i] = {at, literal.size() - at};
    }

    const std::size_t spriteTable = kHeaderSize + kPaletteNodeSize * palettes.size();
    const std::size_t literalAt = spriteTable + kSpriteNodeSize * sprites.size();
    std::string& out = archive.bytes;
    out.assign(literalAt, '\0');
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    out[15] = 2;  // version 2.00
    out[27] = 2;  // readable by loaders of version 2 on
    Put32(out, 36, spriteTable);
    Put32(out, 40, sprites.size());
    Put32(out, 44, kHeaderSize);
    Put32(out, 48, palettes.size());
    Put32(out, 52, literalAt);
    Put32(out, 56, literal.size());
    Put32(out, 60, literalAt + literal.size());
    Put32(out, 64, 0);
    for (std::size_t p = 0; p < palettes.size(); ++p) {
        const std::size_t at = kHeaderSize + kPaletteNodeSize * p;
        Put16(out, at, p == 0 ? 1 : 2);
        Put16(out, at + 2, p == 0 ? 1 : static_cast<std::int64_t>(p));
        Put16(out, at + 4, 256);
        Put32(out, at + 8, p * 1024);
        Put32(out, at + 12, 1024);
    }
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteFrame& s = sprites[i];
        const std::size_t at = spriteTable + kSpriteNodeSize * i;
        Put16(out, at, s.group);
        Put16(out, at + 2, s.image);
        Put16(out, at + 4, s.width);
        Put16(out, at + 6, s.height);
        Put16(out, at + 8, s.axisX);
        Put16(out, at + 10, s.axisY);
        Put16(out, at + 12, std::max<std::int64_t>(link[i], 0));
        out[at + 14] = static_cast<char>(kFormatRle8);
        out[at + 15] = 8;
        Put32(out, at + 16, spans[i].first);
        Put32(out, at + 20, spans[i].second);
        Put16(out, at + 24, static_cast<std::int64_t>(paletteOf[i]));
    }
    out += literal;
    return archive;
}

}  // namespace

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
    for (const SpriteFrame& s : sprites) {
        if (s.width < 1 || s.height < 1 || s.width > 65535 || s.height > 65535 ||
            s.indices.size() != static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height)) {
            throw OverflowError("a sprite of " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                                " pixels in a sprite archive");
        }
    }
    return version == SffVersion::V1 ? EncodeV1(sprites) : EncodeV2(sprites);
}

}  // namespace tev::formats

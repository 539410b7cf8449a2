// Feeds raw bytes to the sprite-list reader. A list it accepts must read back the same when its
// entries are written out again as a list, and the archive of tiny frames made from its entries must
// hold together in both versions: the header's counts and offsets agree with the bytes, every sprite
// carries its entry's numbers and axis, links point back to a stored sprite, and the stored pictures
// decode to the frames they came from. The list is then also written to a folder holding a few frame
// files (one named in upper case, one in a sub-folder, a BMP behind a ".pcx" name, a broken one and a
// 24-bit one) and built there as `tev sff` builds it, reading the list a piece at a time and looking
// up each frame: a build that succeeds holds one sprite per entry and is the archive of the frames
// read whole. Errors of type tev::Error are expected; crashes, other exceptions, sanitizer findings
// and a broken invariant are not.
#include "base/error.h"
#include "base/files.h"
#include "formats/sff_writer.h"
#include "formats/sprite_archive.h"
#include "formats/sprite_list.h"
#include "formats/bmp_writer.h"
#include "formats/pcx.h"

#include "fuzz_home.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tev::formats::SffArchive;
using tev::formats::SffVersion;
using tev::formats::SpriteFrame;
using tev::formats::SpriteListEntry;

constexpr const char* kShown = "pic/_fuzz.txt";

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    Check(at + 4 <= bytes.size());
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

std::int32_t U16(std::string_view bytes, std::size_t at) {
    Check(at + 2 <= bytes.size());
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

std::int32_t S16(std::string_view bytes, std::size_t at) { return static_cast<std::int16_t>(U16(bytes, at)); }

// The character's palette, and another one for the entries whose axis x ends in 7 binary ones, so
// that archives mix shared and own palettes.
tev::formats::Palette MakePalette(std::uint32_t seed) {
    tev::formats::Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const auto v = static_cast<std::uint32_t>(i) * 2654435761u + seed * 40503u;
        palette[i] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                      static_cast<std::uint8_t>(v >> 24), 0};
    }
    return palette;
}

// A frame of at most 80 x 3 pixels from the entry's numbers. Even image numbers give a picture of one
// index (long runs), odd ones a pattern that visits the indices the encoders must escape
// (0x40 to 0x7F in RLE8, 0xC0 and above in PCX). Equal numbers give equal frames, hence links.
SpriteFrame MakeFrame(const SpriteListEntry& e) {
    SpriteFrame frame;
    frame.group = e.group;
    frame.image = e.image;
    frame.axisX = e.axisX;
    frame.axisY = e.axisY;
    frame.width = 1 + e.group % 80;
    frame.height = 1 + e.image % 3;
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    frame.indices.resize(pixels);
    for (std::size_t k = 0; k < pixels; ++k) {
        const auto pattern = static_cast<std::uint32_t>(e.group) + static_cast<std::uint32_t>(k / 3) * 61u;
        frame.indices[k] = static_cast<std::uint8_t>(e.image % 2 == 0 ? e.group + e.axisY : pattern);
    }
    frame.palette = MakePalette((e.axisX & 7) == 7 ? static_cast<std::uint32_t>(e.axisY) + 1 : 0);
    return frame;
}

std::vector<std::uint8_t> DecodeRle8(std::string_view data) {
    std::vector<std::uint8_t> out;
    for (std::size_t k = 0; k < data.size(); ++k) {
        const auto b = static_cast<std::uint8_t>(data[k]);
        if ((b & 0xC0) == 0x40) {
            Check(k + 1 < data.size());
            out.insert(out.end(), b & 0x3F, static_cast<std::uint8_t>(data[++k]));
        } else {
            out.push_back(b);
        }
    }
    return out;
}

void CheckV1(const SffArchive& archive, const std::vector<SpriteFrame>& frames) {
    const std::string_view bytes = archive.bytes;
    Check(bytes.size() >= 512);
    Check(bytes.substr(12, 4) == std::string_view("\0\1\0\1", 4));
    std::set<std::int32_t> groups;
    for (const SpriteFrame& f : frames) groups.insert(f.group);
    Check(U32(bytes, 16) == groups.size());
    Check(U32(bytes, 20) == frames.size());
    Check(U32(bytes, 24) == 512 && U32(bytes, 28) == 32);
    std::size_t at = 512;
    std::int32_t stored = 0;
    std::int32_t linked = 0;
    const tev::formats::Palette* palette = nullptr;
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SpriteFrame& f = frames[i];
        const std::size_t next = U32(bytes, at);
        const std::size_t length = U32(bytes, at + 4);
        const bool last = i + 1 == frames.size();
        // The subfiles lie end to end: each "next" is where this one ends, the last ends the archive.
        Check(at + 32 + length <= bytes.size());
        Check(last ? next == 0 && at + 32 + length == bytes.size() : next == at + 32 + length);
        Check(S16(bytes, at + 8) == f.axisX && S16(bytes, at + 10) == f.axisY);
        Check(U16(bytes, at + 12) == f.group && U16(bytes, at + 14) == f.image);
        const bool samePalette = bytes[at + 18] == 1;
        Check(samePalette == (i > 0 && f.palette == frames[i - 1].palette));
        if (length == 0) {
            // Linked to a stored sprite before it with the same picture; a link field of 0 only from
            // the second sprite, since some readers take 0 as "no link".
            const std::size_t target = static_cast<std::size_t>(U16(bytes, at + 16));
            Check(i > 0 && target < i && lengths[target] != 0 && (target > 0 || i == 1));
            Check(frames[target].indices == f.indices && frames[target].width == f.width &&
                  frames[target].height == f.height);
            ++linked;
        } else {
            std::string pcx(bytes.substr(at + 32, length));
            if (samePalette) {
                // Stored without its palette: the one of the sprite before it applies.
                Check(palette != nullptr);
                pcx += '\x0c';
                for (const auto& c : *palette) pcx += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};
            }
            const tev::formats::IndexedImage image = tev::formats::DecodePcx(pcx, "subfile");
            Check(image.width == f.width && image.height == f.height && image.indices == f.indices);
            Check(image.palette == f.palette);
            ++stored;
        }
        palette = &f.palette;
        lengths.push_back(length);
        at = at + 32 + length;
    }
    Check(archive.stored == stored && archive.linked == linked);
}

void CheckV2(const SffArchive& archive, const std::vector<SpriteFrame>& frames) {
    const std::string_view bytes = archive.bytes;
    Check(bytes.size() >= 512);
    Check(bytes[15] == 2 && bytes[27] == 2);
    const std::size_t sprites = U32(bytes, 36);
    const std::size_t palettes = U32(bytes, 48);
    const std::size_t literal = U32(bytes, 52);
    const std::size_t literalLength = U32(bytes, 56);
    Check(U32(bytes, 44) == 512);
    Check(palettes >= 1 && palettes <= frames.size());
    Check(sprites == 512 + 16 * palettes);
    Check(U32(bytes, 40) == frames.size());
    Check(literal == sprites + 28 * frames.size());
    Check(literal + literalLength == bytes.size());
    Check(U32(bytes, 60) == bytes.size() && U32(bytes, 64) == 0);
    const std::string_view data = bytes.substr(literal);
    for (std::size_t p = 0; p < palettes; ++p) {
        const std::size_t at = 512 + 16 * p;
        Check(U16(bytes, at) == (p == 0 ? 1 : 2) && U16(bytes, at + 4) == 256 && U32(bytes, at + 12) == 1024);
        Check(U32(bytes, at + 8) + std::size_t{1024} <= data.size());
    }
    std::int32_t stored = 0;
    std::int32_t linked = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SpriteFrame& f = frames[i];
        const std::size_t at = sprites + 28 * i;
        Check(U16(bytes, at) == f.group && U16(bytes, at + 2) == f.image);
        Check(U16(bytes, at + 4) == f.width && U16(bytes, at + 6) == f.height);
        Check(S16(bytes, at + 8) == f.axisX && S16(bytes, at + 10) == f.axisY);
        Check(bytes[at + 14] == 2 && bytes[at + 15] == 8);
        const std::size_t offset = U32(bytes, at + 16);
        const std::size_t length = U32(bytes, at + 20);
        const std::size_t palette = static_cast<std::size_t>(U16(bytes, at + 24));
        Check(palette < palettes);
        // The sprite's palette node holds its colours, with 0 in the fourth byte.
        const std::string_view colours = data.substr(U32(bytes, 512 + 16 * palette + 8), 1024);
        for (std::size_t c = 0; c < 256; ++c) {
            const auto& e = f.palette[c];
            Check(static_cast<std::uint8_t>(colours[4 * c]) == e.red &&
                  static_cast<std::uint8_t>(colours[4 * c + 1]) == e.green &&
                  static_cast<std::uint8_t>(colours[4 * c + 2]) == e.blue && colours[4 * c + 3] == 0);
        }
        if (length == 0) {
            const std::size_t target = static_cast<std::size_t>(U16(bytes, at + 12));
            Check(i > 0 && target < i && U32(bytes, sprites + 28 * target + 20) != 0);
            Check(frames[target].indices == f.indices);
            ++linked;
        } else {
            Check(length >= 4 && offset + length <= data.size());
            Check(U32(data, offset) == f.indices.size());
            Check(DecodeRle8(data.substr(offset + 4, length - 4)) == f.indices);
            ++stored;
        }
    }
    Check(archive.stored == stored && archive.linked == linked);
}

// The entries written out again as a list, behind a script's options and archive name so that a
// first file name ending in ".sff" is read as a file name.
std::string WriteList(const std::vector<SpriteListEntry>& entries) {
    std::string text = "#\r\n1\r\n2\r\nout.sff\r\n";
    for (const SpriteListEntry& e : entries) {
        for (const std::string& line : {e.fileName, std::to_string(e.group), std::to_string(e.image),
                                        std::to_string(e.axisX), std::to_string(e.axisY)}) {
            text += line + "\r\n";
        }
    }
    return text;
}

// The folder of frame files the lists are built in, made once.
const std::filesystem::path& FrameFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path pic = tev::fuzzing::FuzzHome() / "pic";
        std::filesystem::create_directories(pic / "Sub");
        const std::vector<std::uint8_t> two = {1, 0x40, 0xC1, 7};
        const tev::formats::Palette palette = MakePalette(0);
        tev::WriteFileAtomically(pic / "a.pcx", tev::formats::EncodePcx8(2, 2, two, palette), "a");
        tev::WriteFileAtomically(pic / "Big.PCX", tev::formats::EncodePcx8(4, 1, two, MakePalette(3)), "b");
        tev::WriteFileAtomically(pic / "Sub" / "c.pcx", tev::formats::EncodePcx8(1, 4, two, palette), "c");
        tev::WriteFileAtomically(pic / "d.bmp", tev::formats::EncodeBmp8(2, 2, two, palette), "d");
        tev::WriteFileAtomically(pic / "bad.pcx", "not a picture", "bad");
        const std::vector<std::uint32_t> deep(4, 0x123456u);
        tev::WriteFileAtomically(pic / "deep.bmp", tev::formats::EncodeBmp24(2, 2, deep), "deep");
        return pic;
    }();
    return folder;
}

// Builds the list from the folder, when its names stay inside it.
void CheckBuild(std::string_view bytes, const std::vector<SpriteListEntry>& entries) {
    for (const SpriteListEntry& e : entries) {
        if (e.fileName.front() == '/' || e.fileName.front() == '\\' || e.fileName.find("..") != std::string::npos) return;
    }
    const std::filesystem::path list = FrameFolder() / "_fuzz.txt";
    tev::WriteFileAtomically(list, bytes, kShown);
    for (const SffVersion version : {SffVersion::V1, SffVersion::V2}) {
        SffArchive built;
        try {
            const std::vector<SpriteListEntry> read = tev::formats::ReadSpriteListFile(list, kShown);
            Check(read.size() == entries.size());
            built = tev::formats::BuildSffFromList(read, list, kShown, version);
        } catch (const tev::Error&) {
            continue;
        }
        Check(built.stored + built.linked == static_cast<std::int32_t>(entries.size()));
        const auto frames = tev::formats::ReadListFrames(entries, FrameFolder(), "pic/");
        Check(tev::formats::EncodeSff(frames, version).bytes == built.bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<SpriteListEntry> entries;
    try {
        entries = tev::formats::ReadSpriteList(bytes, kShown);
    } catch (const tev::Error&) {
        return 0;
    }
    std::int32_t line = 0;
    for (const SpriteListEntry& e : entries) {
        Check(e.line > line);
        line = e.line;
        Check(!e.fileName.empty() && e.fileName.front() != ';' && e.fileName != "#");
        Check(e.fileName.find_first_of("\r\n") == std::string::npos);
        Check(e.group >= 0 && e.group <= 65535 && e.image >= 0 && e.image <= 65535);
        Check(e.axisX >= -32768 && e.axisX <= 32767 && e.axisY >= -32768 && e.axisY <= 32767);
    }

    const std::vector<SpriteListEntry> again = tev::formats::ReadSpriteList(WriteList(entries), kShown);
    Check(again.size() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Check(again[i].fileName == entries[i].fileName && again[i].group == entries[i].group &&
              again[i].image == entries[i].image && again[i].axisX == entries[i].axisX &&
              again[i].axisY == entries[i].axisY);
    }

    if (entries.empty()) return 0;
    CheckBuild(bytes, entries);
    std::vector<SpriteFrame> frames;
    frames.reserve(entries.size());
    for (const SpriteListEntry& e : entries) frames.push_back(MakeFrame(e));
    CheckV1(tev::formats::EncodeSff(frames, SffVersion::V1), frames);
    CheckV2(tev::formats::EncodeSff(frames, SffVersion::V2), frames);
    return 0;
}

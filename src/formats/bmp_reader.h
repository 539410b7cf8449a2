#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tev::formats {

// One colour-table entry in the byte order of the BMP format.
struct PaletteEntry {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// A full 256-entry colour table; entries an image does not define are black.
using Palette = std::array<PaletteEntry, 256>;

// An indexed image as stored in its file: one palette index per pixel and the colour table. The mask
// and texture of the parts are defined by index, so the indices are kept, not only the colours.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // width x height, top row first
    Palette palette{};
    int paletteLength = 0;  // entries the file defines; the rest of `palette` is black
    int bitsPerPixel = 8;

    std::uint8_t At(int x, int y) const {
        return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The largest part image: its side, and its pixels in all (64 MiB of indices).
inline constexpr int kMaxPartImageSide = 16384;
inline constexpr std::int64_t kMaxPartImagePixels = std::int64_t{1} << 26;

// Decodes a 1-, 2-, 4- or 8-bit indexed BMP (uncompressed, RLE8 or RLE4; bottom-up or top-down; core,
// OS/2 and 40- to 124-byte headers; colour tables shorter than the bit depth allows). True-colour
// files raise error 321 "part image must be a 256-colour indexed bitmap: <shown>"; malformed files
// raise error 321 and truncated ones error 62, naming the file and what is wrong. Every header field
// is checked before it sizes anything.
//
// Limits, which bound what a hostile file can make the reader allocate (at most 64 MiB of indices;
// a compressed file reaches that with a few bytes): width and height at most kMaxPartImageSide
// pixels and at most kMaxPartImagePixels in all (error 321 naming the limit), at most 256 colour-table entries (a larger count is cut to the 256 an index can
// reach, a count that runs into the pixel data is refused), and a file size field no larger than the
// file (0 is accepted, as writers often leave it so); the pixel data must lie wholly inside the file.
IndexedImage DecodeBmp(std::string_view bytes, const std::string& shown);

// Reads and decodes a part image file; `shown` names it in error texts (for example "chars/x.bmp").
IndexedImage ReadBmpFile(const std::filesystem::path& path, const std::string& shown);

}  // namespace tev::formats

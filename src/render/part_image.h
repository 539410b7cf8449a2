#pragma once

#include "formats/bmp_reader.h"
#include "render/picture.h"
#include "render/raster.h"

#include <array>
#include <cstdint>

namespace tev::render {

// The modes of MakeIndexedCopy.
inline constexpr int kCopyReplaceEntry = 0;  // one colour-table entry takes the given colour
inline constexpr int kCopyMask = 1;          // entry 0 white, every other entry black

// The colour each palette index of the image takes under MakeIndexedCopy's `mode` (same arguments).
std::array<Color, 256> IndexedColours(const formats::IndexedImage& source, std::uint8_t entry, std::uint8_t red,
                                      std::uint8_t green, std::uint8_t blue, int mode);

// Draws the indexed image into `destination` (resized to the image) with a changed colour table:
// every pixel keeps its palette index and takes the new colour of that index. Mode 0 gives entry
// `entry` the colour (red, green, blue), mode 1 makes the mask table, any other mode keeps the table.
void MakeIndexedCopy(const formats::IndexedImage& source, Picture& destination, std::uint8_t entry, std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue, int mode);

// Draws the block of `width` x `height` pixels at (sx, sy) of the indexed image, each in the colour
// of its index, at the logical point (x, y) of `target`, clipped to the image and the target: the
// pixels a copy of MakeIndexedCopy's picture would give there, without a 32-bit copy of the image.
void DrawIndexedBlock(Picture& target, int x, int y, const IndexedSource& source, int sx, int sy, int width,
                      int height);

// Copies the image's 256 colour-table entries (black beyond the ones the file defines). Returns 0.
int ReadPalette(const formats::IndexedImage& source, formats::Palette& palette);

// The colour of a palette entry as 0x00BBGGRR.
inline Color EntryColor(const formats::PaletteEntry& e) {
    return static_cast<Color>(e.red) | static_cast<Color>(e.green) << 8 | static_cast<Color>(e.blue) << 16;
}

}  // namespace tev::render

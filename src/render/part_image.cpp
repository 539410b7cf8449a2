/*
 * Turns an indexed image into 32-bit colours. IndexedColours builds a 256-entry colour table from
 * the image's palette, with one entry recoloured or the mask table swapped in depending on the
 * mode. MakeIndexedCopy paints a whole Picture through that table. DrawIndexedBlock paints a
 * clipped block through a table held by an IndexedSource, enlarging each logical pixel to a square
 * of the target's scale.
 */
#include "render/part_image.h"

#include <algorithm>

namespace tev::render {

std::array<Color, 256> IndexedColours(const formats::IndexedImage& source, std::uint8_t entry, std::uint8_t red,
                                      std::uint8_t green, std::uint8_t blue, int mode) {
    formats::Palette table = source.palette;
    if (mode == kCopyReplaceEntry) {
        table[entry] = formats::PaletteEntry{blue, green, red, 0};
    } else if (mode == kCopyMask) {
        // The mask table: every entry is first cleared to black, then entry 0 alone is set to
        // white.
        table.fill(formats::PaletteEntry{0, 0, 0, 0});
        table[0] = formats::PaletteEntry{255, 255, 255, 0};
    }
    std::array<Color, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = EntryColor(table[i]);
    return colours;
}

void MakeIndexedCopy(const formats::IndexedImage& source, Picture& destination, std::uint8_t entry, std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue, int mode) {
    const std::array<Color, 256> colours = IndexedColours(source, entry, red, green, blue, mode);
    destination.Reset(source.width, source.height);
    auto& pixels = destination.pixels();
    // Expects `indices` to hold width x height entries in the same row order as the picture's
    // pixels.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[source.indices[i]];
}

void DrawIndexedBlock(Picture& target, int x, int y, const IndexedSource& source, int sx, int sy, int width,
                      int height) {
    // Clipped in 64 bits, so that no corner far outside overflows.
    const std::int64_t dx = std::int64_t{x} - sx;
    const std::int64_t dy = std::int64_t{y} - sy;
    // Example: x = 5, sx = 2, width = 10, source.width = 8, logical target width 100 gives dx = 3,
    // left = 2, right = min(12, 8, 97) = 8, so source columns 2 to 7 land on target columns 5 to
    // 10.
    const std::int64_t left = std::max<std::int64_t>({sx, 0, -dx});
    const std::int64_t top = std::max<std::int64_t>({sy, 0, -dy});
    const std::int64_t right = std::min<std::int64_t>({std::int64_t{sx} + width, source.width, target.width() - dx});
    const std::int64_t bottom = std::min<std::int64_t>({std::int64_t{sy} + height, source.height, target.height() - dy});
    // An empty clip, or a source without indices or a colour table, draws nothing.
    if (right <= left || bottom <= top || source.indices == nullptr || source.colours == nullptr) return;
    const std::array<Color, 256>& colours = *source.colours;
    const int scale = target.scale();
    for (std::int64_t row = top; row < bottom; ++row) {
        const std::uint8_t* indices = source.indices + row * source.width;
        // Logical rows become memory rows; each source row is written `scale` times, once per
        // memory row of its square.
        const std::int64_t targetRow = (row + dy) * scale;
        for (int r = 0; r < scale; ++r) {
            Color* out = target.Row(static_cast<int>(targetRow + r)) + (left + dx) * scale;
            for (std::int64_t column = left; column < right; ++column) {
                const Color c = colours[indices[column]];
                for (int s = 0; s < scale; ++s) *out++ = c;
            }
        }
    }
}

int ReadPalette(const formats::IndexedImage& source, formats::Palette& palette) {
    palette = source.palette;
    return 0;
}

}  // namespace tev::render

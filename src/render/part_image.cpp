#include "render/part_image.h"

namespace tev::render {

std::array<Color, 256> IndexedColours(const formats::IndexedImage& source, std::uint8_t entry, std::uint8_t red,
                                      std::uint8_t green, std::uint8_t blue, int mode) {
    formats::Palette table = source.palette;
    if (mode == kCopyReplaceEntry) {
        table[entry] = formats::PaletteEntry{blue, green, red, 0};
    } else if (mode == kCopyMask) {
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
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[source.indices[i]];
}

int ReadPalette(const formats::IndexedImage& source, formats::Palette& palette) {
    palette = source.palette;
    return 0;
}

}  // namespace tev::render

// Feeds raw bytes to the part-image reader, then prepares the image as the load command does: the
// texture and the mask copies and the palette. Errors the reader raises are expected; crashes,
// hangs, sanitizer findings and allocations beyond the reader's limits are not.
#include "base/error.h"
#include "formats/bmp_reader.h"
#include "render/part_image.h"
#include "render/picture.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tev::formats::IndexedImage image;
    try {
        image = tev::formats::DecodeBmp(bytes, "chars/fuzz.bmp");
    } catch (const tev::Error&) {
        return 0;
    }
    tev::render::Picture texture;
    tev::render::Picture mask;
    tev::formats::Palette palette{};
    tev::render::MakeIndexedCopy(image, texture, 0, 0, 0, 0, tev::render::kCopyReplaceEntry);
    tev::render::MakeIndexedCopy(image, mask, 0, 0, 0, 0, tev::render::kCopyMask);
    tev::render::ReadPalette(image, palette);
    // Every index the reader hands on must have a place in the copies.
    if (texture.pixels().size() != image.indices.size() || mask.pixels().size() != image.indices.size()) {
        __builtin_trap();
    }
    return 0;
}

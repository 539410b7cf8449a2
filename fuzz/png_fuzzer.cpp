// Feeds raw bytes to the PNG reader. A file it reads must come back the same through the writer and
// the reader again. Errors the reader raises are expected; crashes, hangs, sanitizer findings and
// allocations beyond the part image limits are not.
#include "base/error.h"
#include "formats/png.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tev::formats::IndexedImage image;
    try {
        image = tev::formats::DecodePng(bytes, "chars/fuzz.png");
    } catch (const tev::Error&) {
        return 0;
    }
    if (image.indices.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        __builtin_trap();
    }
    tev::formats::FrameImage frame;
    frame.width = image.width;
    frame.height = image.height;
    frame.indices = image.indices;
    frame.palette = image.palette;
    const tev::formats::IndexedImage back = tev::formats::DecodePng(tev::formats::EncodePng(frame), "pic/again.png");
    if (back.width != image.width || back.height != image.height || back.indices != image.indices ||
        back.palette != image.palette) {
        __builtin_trap();
    }
    return 0;
}

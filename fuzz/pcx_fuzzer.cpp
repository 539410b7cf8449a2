// Feeds raw bytes to the PCX frame reader. A file it reads must come back the same through the
// writer and the reader again. Errors the reader raises are expected; crashes, hangs, sanitizer
// findings and allocations beyond the reader's limits are not.
#include "base/error.h"
#include "render/pcx.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tev::render::IndexedImage image;
    try {
        image = tev::render::DecodePcx(bytes, "pic/fuzz.pcx");
    } catch (const tev::Error&) {
        return 0;
    }
    const std::string again = tev::render::EncodePcx8(image.width, image.height, image.indices, image.palette);
    const tev::render::IndexedImage back = tev::render::DecodePcx(again, "pic/again.pcx");
    if (back.width != image.width || back.height != image.height || back.indices != image.indices ||
        back.palette != image.palette) {
        __builtin_trap();
    }
    return 0;
}

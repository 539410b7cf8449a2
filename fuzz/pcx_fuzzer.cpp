// Feeds raw bytes to the PCX frame reader. A file it reads must come back the same through the
// writer and the reader again. Errors the reader raises are expected; crashes, hangs, sanitizer
// findings and allocations beyond the reader's limits are not.
#include "base/error.h"
#include "formats/pcx.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tev::formats::IndexedImage image;
    try {
        image = tev::formats::DecodePcx(bytes, "pic/fuzz.pcx");
    } catch (const tev::Error&) {
        return 0;
    }
    const std::string again = tev::formats::EncodePcx8(image.width, image.height, image.indices, image.palette);
    const tev::formats::IndexedImage back = tev::formats::DecodePcx(again, "pic/again.pcx");
    if (back.width != image.width || back.height != image.height || back.indices != image.indices ||
        back.palette != image.palette) {
        __builtin_trap();
    }
    return 0;
}

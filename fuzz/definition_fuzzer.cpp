// Feeds raw bytes to the definition reader as if they were a file: any encoding guess, any line
// ends, then preparation, loaded through the engine with a one-pixel part image. A definition that
// loads is then played: every animation is selected and posed for 200 ticks, and so is the defined
// pose. Drawing and writing frames is the export target's part, so that this one spends its time in
// the reader and the pose pass. Errors the reader or the engine raise are expected; crashes, hangs
// and sanitizer findings are not.
#include "base/error.h"
#include "engine/engine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr int kTicksPerAnimation = 200;

tev::formats::IndexedImage OnePixelImage() {
    tev::formats::IndexedImage image;
    image.width = 1;
    image.height = 1;
    image.indices = {1};
    image.paletteLength = 2;
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The main window's preview, so that the view reset and the auto-rotation are the window's. No
    // frame is written, so the application folder is never touched.
    tev::engine::Engine engine("/nonexistent");
    engine.SetupPreview(224, 170, 0);
    try {
        engine.LoadFromMemory(bytes, "chars/fuzz.ini", OnePixelImage());
    } catch (const tev::Error&) {
        return 0;
    }
    engine.SetShowRotate(size % 2 == 1);
    const auto count = static_cast<std::int32_t>(engine.model().AnimSet.size());
    for (std::int32_t a = 0; a <= count; ++a) {
        try {
            engine.SelectAnim(a == count ? -1 : a);
            for (int tick = 0; tick < kTicksPerAnimation; ++tick) engine.AdvancePose();
        } catch (const tev::Error&) {
        }
    }
    return 0;
}

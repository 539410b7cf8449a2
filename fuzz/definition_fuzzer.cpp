// Feeds raw bytes to the definition reader as if they were a file: any encoding guess, any line
// ends, then preparation, loaded through the engine with a one-pixel part image. A definition that
// loads is then played: every animation is selected and run for 200 ticks with Auto Scan on (its
// marked frames are written and thrown away), and so is the defined pose. Errors the reader or the engine raise are expected; crashes, hangs and
// sanitizer findings are not.
#include "base/error.h"
#include "engine/engine.h"
#include "fuzz_home.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr int kTicksPerAnimation = 200;

tev::render::IndexedImage OnePixelImage() {
    tev::render::IndexedImage image;
    image.width = 1;
    image.height = 1;
    image.indices = {1};
    image.paletteLength = 2;
    return image;
}

void Play(tev::engine::Engine& engine, std::int32_t anim) {
    engine.SelectAnim(anim);
    for (int tick = 0; tick < kTicksPerAnimation; ++tick) engine.Tick();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The main window's preview, so that positions, the view reset and auto-rotation are the
    // window's. The frames the scan marks are written and thrown away.
    tev::engine::Engine engine(tev::fuzzing::FuzzHome());
    engine.SetupPreview(224, 170, 0);
    try {
        engine.LoadFromMemory(bytes, "chars/fuzz.ini", OnePixelImage());
    } catch (const tev::Error&) {
        return 0;
    }
    engine.view.AutoScan = true;
    engine.view.ShowRotate = size % 2 == 1;
    const auto count = static_cast<std::int32_t>(engine.model.AnimSet.size());
    for (std::int32_t a = 0; a <= count; ++a) {
        try {
            Play(engine, a == count ? -1 : a);
        } catch (const tev::Error&) {
        }
    }
    tev::fuzzing::EmptyPicFolder();
    return 0;
}

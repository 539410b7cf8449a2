// Exports frames of a fuzzed definition: the definition is read and prepared, a small valid part
// image is loaded as the load command loads it, then every animation is scanned for a few ticks with
// the sffmaker list on, its marked frames going through the compositor and the output step, and the
// defined pose is written once with each of the three writers. Everything goes to a temporary
// application folder that is emptied after each input and removed when the process ends. Besides
// crashes and sanitizer findings, a temporary file left behind or a file written outside the pic
// folder is a finding.
#include "base/error.h"
#include "base/files.h"
#include "engine/engine.h"
#include "fuzz_home.h"
#include "formats/bmp_reader.h"
#include "formats/bmp_writer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kPreviewWidth = 48;
constexpr std::int32_t kPreviewHeight = 36;
constexpr int kTicksPerAnimation = 24;
constexpr std::size_t kAnimationsScanned = 16;

// A 32 x 32 part image: index 0 (green) is transparent, the rest a pattern of eight colours, so that
// any rectangle a definition cuts from it holds opaque pixels.
std::string PartImageBytes() {
    constexpr int kSide = 32;
    std::vector<std::uint8_t> indices(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            indices[static_cast<std::size_t>(y * kSide + x)] = static_cast<std::uint8_t>((x / 4 + y / 4) % 9);
        }
    }
    tev::formats::Palette palette{};
    palette[0] = {0, 255, 0, 0};
    for (int i = 1; i < 9; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 28), static_cast<std::uint8_t>(255 - i * 20),
                                                static_cast<std::uint8_t>(i * 13), 0};
    }
    return tev::formats::EncodeBmp8(kSide, kSide, indices, palette);
}

// The part image, decoded once for every input.
const tev::formats::IndexedImage& PartImage() {
    static const tev::formats::IndexedImage image = tev::formats::DecodeBmp(PartImageBytes(), "chars/part.bmp");
    return image;
}

// Only "chars" and "pic" may be in the application folder, and pic may hold no temporary file of a
// writer; then pic is emptied for the next input.
void CheckAndEmpty(const fs::path& home) {
    for (const auto& entry : fs::directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        if (name != "chars" && name != "pic") __builtin_trap();
    }
    for (const auto& entry : fs::directory_iterator(home / "pic")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(tev::kTemporaryPrefix, 0) == 0) __builtin_trap();
    }
    tev::fuzzing::EmptyPicFolder();
}

void SetColours(tev::engine::Engine& engine, int mode) { engine.SetColourMode(mode != 2, mode == 1); }

void Export(const std::string_view bytes, const fs::path& home) {
    tev::engine::Engine engine(home);
    engine.SetupPreview(kPreviewWidth, kPreviewHeight, 0xB4B4B4);

    tev::model::DefinitionInfo info;
    try {
        info = engine.LoadFromMemory(bytes, "chars/fuzz.ini", PartImage());
    } catch (const tev::Error&) {
        return;
    }
    if (info.showAxisGroup) engine.SwitchListOn();

    try {
        engine.SetAutoScan(true);
        const std::size_t anims = std::min(engine.model().AnimSet.size(), kAnimationsScanned);
        for (std::size_t a = 0; a < anims; ++a) {
            engine.SelectAnim(static_cast<std::int32_t>(a));
            for (int tick = 0; tick < kTicksPerAnimation; ++tick) {
                // Each written frame takes the next of the three writers.
                SetColours(engine, engine.FramesWritten() % 3);
                engine.Tick();
            }
        }
    } catch (const tev::Error&) {
    }

    // The defined pose, written by hand (the write-frames button) once with each writer.
    try {
        engine.SetAutoScan(false);
        engine.SelectAnim(-1);
        for (int mode = 0; mode < 3; ++mode) {
            SetColours(engine, mode);
            engine.AdvancePose();
            engine.RequestFrame();
            engine.DrawFrame();
        }
    } catch (const tev::Error&) {
    }
}

}  // namespace

// The application folder and its watcher are made before libFuzzer starts any thread of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tev::fuzzing::FuzzHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& home = tev::fuzzing::FuzzHome();
    Export(std::string_view(reinterpret_cast<const char*>(data), size), home);
    CheckAndEmpty(home);
    return 0;
}

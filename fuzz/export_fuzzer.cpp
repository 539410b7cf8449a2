// Exports frames of a fuzzed definition: the definition is read and prepared, a small valid part
// image is loaded as the load command loads it, then every animation is scanned for a few ticks with
// the sffmaker list on, its marked frames going through the compositor and the output step, and the
// defined pose is written once with each of the three writers. Everything goes to a temporary
// application folder that is emptied after each input. Besides crashes and sanitizer findings, a
// temporary file left behind or a file written outside the pic folder is a finding.
#include "anim/auto_scan.h"
#include "anim/engine_state.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "model/definition_reader.h"
#include "render/bmp_writer.h"
#include "render/compositor.h"
#include "render/render_state.h"
#include "render/sff_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kPreviewWidth = 48;
constexpr std::int32_t kPreviewHeight = 36;
constexpr int kTicksPerAnimation = 24;
constexpr std::size_t kAnimationsScanned = 16;
constexpr const char* kPartImage = "part.bmp";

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
    tev::render::Palette palette{};
    palette[0] = {0, 255, 0, 0};
    for (int i = 1; i < 9; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 28), static_cast<std::uint8_t>(255 - i * 20),
                                                static_cast<std::uint8_t>(i * 13), 0};
    }
    return tev::render::EncodeBmp8(kSide, kSide, indices, palette);
}

// The application folder of this process, made once, with the part image in its chars folder.
const fs::path& Home() {
    static const fs::path home = [] {
        std::string pattern = (fs::temp_directory_path() / "tev-fuzz-export-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        const fs::path folder(pattern);
        fs::create_directories(folder / "chars");
        fs::create_directories(folder / "pic");
        tev::WriteFileAtomically(folder / "chars" / kPartImage, PartImageBytes(), "chars/part.bmp");
        std::atexit([] { std::error_code ec; fs::remove_all(Home(), ec); });
        return folder;
    }();
    return home;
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
        if (name.find(".bmp.") != std::string::npos || name.find(".txt.") != std::string::npos) __builtin_trap();
    }
    std::error_code ec;
    fs::remove_all(home / "pic", ec);
    fs::create_directories(home / "pic", ec);
}

void SetColours(tev::model::ViewState& view, int mode) {
    view.Use256Colors = mode != 2;
    view.UseSystemPalette = mode == 1;
}

void Export(const std::string_view bytes, const fs::path& home) {
    tev::model::CharacterModel model;
    tev::model::ViewState view;
    tev::model::ErrorReport report;
    tev::anim::EngineState animState;
    tev::render::RenderState render;
    tev::render::SffListHooks hooks(render.sffList, report);

    tev::anim::SetPreviewSize(view, kPreviewWidth, kPreviewHeight);
    view.ScreenInfo.bgColor = 0xB4B4B4;
    tev::render::SetupPictures(render, view);
    render.appFolder = home;

    tev::model::DefinitionInfo info;
    try {
        info = tev::model::ReadDefinitionLines(model, view, report, tev::SplitLines(tev::DecodeText(bytes).text),
                                               "chars/fuzz.ini");
        tev::render::LoadPartImage(render, home, kPartImage);
    } catch (const tev::Error&) {
        return;
    }
    tev::anim::SelectAnim(model, animState, model.CurrentAnim);
    tev::anim::ResetView(view);
    if (info.showAxisGroup) tev::render::SwitchListOn(render.sffList, model, home, report);

    try {
        view.AutoScan = true;
        const std::size_t anims = std::min(model.AnimSet.size(), kAnimationsScanned);
        for (std::size_t a = 0; a < anims; ++a) {
            tev::anim::SelectAnim(model, animState, static_cast<std::int32_t>(a));
            for (int tick = 0; tick < kTicksPerAnimation; ++tick) {
                // Each written frame takes the next of the three writers.
                SetColours(view, render.framesWritten % 3);
                view.FrameCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(view.FrameCount) + 1u);
                tev::anim::AutoScanStep(model, view, animState.scanState, hooks);
                tev::anim::PosePass(model, view, report, animState, hooks);
                tev::render::ComposeFrame(render, model, view, report);
            }
        }
    } catch (const tev::Error&) {
    }

    // The defined pose, written by hand (the write-frames button) once with each writer.
    try {
        view.AutoScan = false;
        tev::anim::SelectAnim(model, animState, -1);
        for (int mode = 0; mode < 3; ++mode) {
            SetColours(view, mode);
            tev::anim::PosePass(model, view, report, animState, hooks);
            view.OutputRequested = true;
            tev::render::ComposeFrame(render, model, view, report);
        }
    } catch (const tev::Error&) {
    }
    render.sffList.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& home = Home();
    Export(std::string_view(reinterpret_cast<const char*>(data), size), home);
    CheckAndEmpty(home);
    return 0;
}

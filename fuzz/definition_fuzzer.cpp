// Feeds raw bytes to the definition reader as if they were a file: any encoding guess, any line
// ends, then preparation. A definition that loads is then played: every animation is selected and
// posed for 200 ticks, and so is the defined pose. Errors the reader or the engine raise are
// expected; crashes, hangs and sanitizer findings are not.
#include "anim/auto_scan.h"
#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "model/definition_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr int kTicksPerAnimation = 200;

void Play(tev::model::CharacterModel& model, tev::model::ViewState& view, tev::model::ErrorReport& report,
          tev::anim::EngineState& state, tev::anim::EngineHooks& hooks, std::int32_t anim) {
    tev::anim::SelectAnim(model, state, anim);
    for (int tick = 0; tick < kTicksPerAnimation; ++tick) {
        view.FrameCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(view.FrameCount) + 1u);
        tev::anim::AutoScanStep(model, view, state.scanState, hooks);
        // Nothing writes the frames here; the flag goes down as the output step would take it down.
        view.OutputRequested = false;
        tev::anim::PosePass(model, view, report, state, hooks);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tev::model::CharacterModel model;
    tev::model::ViewState view;
    tev::model::ErrorReport report;
    try {
        tev::model::ReadDefinitionLines(model, view, report, tev::SplitLines(tev::DecodeText(bytes).text),
                                        "chars/fuzz.ini");
    } catch (const tev::Error&) {
        return 0;
    }

    // The main window's preview and the load command's view reset, with the auto-scan on so that the
    // scan entries are walked too.
    tev::anim::SetPreviewSize(view, 224, 170);
    tev::anim::ResetView(view);
    view.AutoScan = true;
    view.ShowRotate = size % 2 == 1;
    tev::anim::EngineState state;
    tev::anim::EngineHooks hooks;
    const auto count = static_cast<std::int32_t>(model.AnimSet.size());
    for (std::int32_t a = 0; a <= count; ++a) {
        try {
            Play(model, view, report, state, hooks, a == count ? -1 : a);
        } catch (const tev::Error&) {
        }
    }
    return 0;
}

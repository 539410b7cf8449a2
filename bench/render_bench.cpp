// The compositor on the sample character at the default preview (224 x 170, canvas 448 x 340): a
// frame in which every part's cache is drawn afresh (the worst case) and one in which none is (the
// steady state), and the 256-colour writer on a full canvas.

#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "model/definition_reader.h"
#include "render/bmp_writer.h"
#include "render/compositor.h"
#include "render/render_state.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tev;

struct Scene {
    model::CharacterModel model;
    model::ViewState view;
    model::ErrorReport report;
    render::RenderState state;
    anim::EngineState animState;
    anim::EngineHooks hooks;
    bool ready = false;

    Scene() {
        const fs::path home = fs::path(TEV_SOURCE_DIR) / "data";
        if (!fs::exists(home / "chars" / "20.ini")) return;
        anim::SetPreviewSize(view, 224, 170);
        view.ScreenInfo.bgColor = 0xB4B4B4;
        view.Use256Colors = true;
        render::SetupPictures(state, view);
        model::ReadDefinition(model, view, report, home, "20.ini");
        render::LoadPartImage(state, home, model.ResName);
        anim::SelectAnim(model, animState, 1);  // walk
        anim::ResetView(view);
        for (int i = 0; i < 5; ++i) anim::PosePass(model, view, report, animState, hooks);
        ready = true;
    }
};

void BM_ComposeFrameSteadyState(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    render::ComposeFrame(scene.state, scene.model, scene.view, scene.report);
    for (auto _ : s) {
        render::ComposeFrame(scene.state, scene.model, scene.view, scene.report);
        benchmark::DoNotOptimize(scene.state.P0.pixels().data());
    }
}
BENCHMARK(BM_ComposeFrameSteadyState)->Unit(benchmark::kMicrosecond);

void BM_ComposeFrameEveryPartRedrawn(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    for (auto _ : s) {
        render::DropCaches(scene.state);
        render::ComposeFrame(scene.state, scene.model, scene.view, scene.report);
        benchmark::DoNotOptimize(scene.state.P0.pixels().data());
    }
}
BENCHMARK(BM_ComposeFrameEveryPartRedrawn)->Unit(benchmark::kMicrosecond);

// A full 448 x 340 canvas with the character on green, as the output step writes it untrimmed.
void BM_WriteBmpMatched(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    const fs::path folder = fs::temp_directory_path() / ("tev-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    scene.state.appFolder = folder;
    scene.view.OutputRequested = true;
    render::ComposeFrame(scene.state, scene.model, scene.view, scene.report);
    const render::Picture& canvas = scene.state.P2Pic;
    for (auto _ : s) {
        render::WriteBmpMatched(canvas, scene.state.OutputPalette, folder / "frame.bmp", "frame.bmp");
    }
    s.SetItemsProcessed(s.iterations() * static_cast<std::int64_t>(canvas.pixels().size()));
    fs::remove_all(folder);
}
BENCHMARK(BM_WriteBmpMatched)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The compositor on the sample character at the default preview (224 x 170, canvas 448 x 340): a
// frame in which every part's cache is drawn afresh (the worst case) and one in which none is (the
// steady state), and the 256-colour writer on a full canvas.

#include "engine/engine.h"
#include "render/bmp_writer.h"
#include "render/compositor.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tev;

// The sample character loaded as the window loads it, five ticks into its walk.
struct Scene {
    engine::Engine engine{fs::path(TEV_SOURCE_DIR) / "data"};
    bool ready = false;

    Scene() {
        if (!fs::exists(engine.appFolder() / "chars" / "20.ini")) return;
        engine.SetupPreview(224, 170, 0xB4B4B4);
        engine.view.Use256Colors = true;
        engine.Load("20.ini");
        engine.SelectAnim(1);  // walk
        for (int i = 0; i < 5; ++i) engine.AdvancePose();
        ready = true;
    }
};

void BM_ComposeFrameSteadyState(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    scene.engine.DrawFrame();
    for (auto _ : s) {
        scene.engine.DrawFrame();
        benchmark::DoNotOptimize(scene.engine.render.P0.pixels().data());
    }
}
BENCHMARK(BM_ComposeFrameSteadyState)->Unit(benchmark::kMicrosecond);

void BM_ComposeFrameEveryPartRedrawn(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    for (auto _ : s) {
        render::DropCaches(scene.engine.render);
        scene.engine.DrawFrame();
        benchmark::DoNotOptimize(scene.engine.render.P0.pixels().data());
    }
}
BENCHMARK(BM_ComposeFrameEveryPartRedrawn)->Unit(benchmark::kMicrosecond);

// A full 448 x 340 canvas with the character on green, as the output step writes it untrimmed.
void BM_WriteBmpMatched(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    const fs::path folder = fs::temp_directory_path() / ("tev-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A frame requested but not written: the compositor alone draws the canvas.
    scene.engine.view.OutputRequested = true;
    render::ComposeFrame(scene.engine.render, scene.engine.model, scene.engine.view, {});
    const render::Picture& canvas = scene.engine.render.P2Pic;
    for (auto _ : s) {
        render::WriteBmpMatched(canvas, scene.engine.render.OutputPalette, folder / "frame.bmp", "frame.bmp");
    }
    s.SetItemsProcessed(s.iterations() * static_cast<std::int64_t>(canvas.pixels().size()));
    fs::remove_all(folder);
}
BENCHMARK(BM_WriteBmpMatched)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

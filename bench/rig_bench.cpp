// The rig editor's work per change while a part is dragged: RigSession::Apply (the definition
// editor's rewrite of the numbers, the undo step and the engine's part edit) and then the pose of the
// next tick, on the sample's 17 parts and on a character of 49 parts.

#include "app/rig_session.h"
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 49 parts in a tree on the sample's image, each with every property written.
std::string FortyNineParts() {
    std::string text = "tev v1.00\nbeginpart[0]\n  res = 20.bmp\n  max = 49\n";
    for (int p = 1; p <= 49; ++p) {
        text += "  beginpart[" + std::to_string(p) + "] p" + std::to_string(p) + "\n";
        text += "    layer = " + std::to_string(1 + p % 7) + "\n    parent = " + std::to_string(p / 2) + "\n";
        text += "    rect = 4, 4, 30, 40\n    center = 15, 37\n    pos = 3, -12, 0, 5\n    scale = 1, 1\n  endpart\n";
    }
    return text + "endpart\n";
}

class RigFixture {
public:
    explicit RigFixture(const std::string& name) {
        fs::remove_all(home_);
        fs::create_directories(home_);
        fs::copy(fs::path(TEV_SOURCE_DIR) / "data" / "chars", home_ / "chars", fs::copy_options::recursive);
        std::ofstream(home_ / "chars" / "p49.ini", std::ios::binary) << FortyNineParts();
        engine_.SetupPreview(tev::engine::kPreviewWidth, tev::engine::kPreviewHeight, tev::engine::kPreviewBackground);
        engine_.Load(name);
        session_ = std::make_unique<tev::app::RigSession>(engine_, home_ / "chars" / name, "chars/" + name);
    }
    ~RigFixture() {
        session_.reset();
        fs::remove_all(home_);
    }
    tev::engine::Engine& engine() { return engine_; }
    tev::app::RigSession& session() { return *session_; }

private:
    fs::path home_ = fs::temp_directory_path() / ("tev-rig-bench-" + std::to_string(::getpid()));
    tev::engine::Engine engine_{home_};
    std::unique_ptr<tev::app::RigSession> session_;
};

// One drag over the middle part, a pixel a step to and fro; with `pose`, the next tick's pose too.
void DragStep(benchmark::State& state, const std::string& name, bool pose) {
    RigFixture fixture(name);
    tev::app::RigSession& session = fixture.session();
    const std::int32_t part = session.PartCount() / 2 + 1;
    tev::model::PartRig rig = session.Rig(part);
    session.BeginDrag();
    std::int32_t step = 1;
    for (auto _ : state) {
        rig.pos[0] += step;
        step = -step;
        session.Apply(part, rig);
        if (pose) fixture.engine().AdvancePose();
    }
    session.EndDrag();
}

void BM_RigApply17(benchmark::State& state) { DragStep(state, "20.ini", false); }
void BM_RigApply49(benchmark::State& state) { DragStep(state, "p49.ini", false); }
void BM_RigApplyAndPose17(benchmark::State& state) { DragStep(state, "20.ini", true); }
void BM_RigApplyAndPose49(benchmark::State& state) { DragStep(state, "p49.ini", true); }

BENCHMARK(BM_RigApply17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RigApply49)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RigApplyAndPose17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RigApplyAndPose49)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

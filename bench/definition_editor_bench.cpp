// One change of a part's rig values through the definition editor: on the sample (17 parts, UTF-16)
// and on a generated definition of 49 parts with animations. Each iteration moves a part's rectangle
// and angle and back again in turn, so every call changes the bytes. Reading the definition into the
// editor (which also runs the reader over it) is measured apart.

#include "base/files.h"
#include "model/definition_editor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using tev::model::DefinitionEditor;

std::string SampleBytes() { return tev::ReadFileBytes(std::string(TEV_SOURCE_DIR) + "/data/chars/20.ini", "20.ini"); }

// 49 parts in the block dialect, each with every rig line and a comment, then 20 animations.
std::string FortyNineParts() {
    std::string text = "tev v1.00\r\nbeginpart[0]\r\n  res = a.bmp\r\n  max = 49\r\n  axis = p1\r\n";
    for (int i = 1; i <= 49; ++i) {
        const std::string n = std::to_string(i);
        text += "  beginpart[" + n + "] p" + n + "   ; part " + n + "\r\n    layer  = " + n +
                "\r\n    parent = " + std::to_string(i - 1) + "\r\n    rect   = " + std::to_string(i * 4) +
                ", 4, 24, 28\r\n    center = 12, 14\r\n    pos    = 0, -10, 0, 15\r\n    scale  = 1, 1\r\n"
                "  endpart\r\n";
    }
    text += "endpart\r\n";
    for (int a = 0; a < 20; ++a) {
        text += "part.anim[a" + std::to_string(a) + "]\r\n";
        for (int i = 1; i <= 49; ++i) text += "  " + std::to_string(i) + ", 10, 4, 5\r\n";
        text += "  scannum = " + std::to_string(a + 1) + "\r\n  scan = 0, 8, 0\r\n)\r\n";
    }
    return text;
}

void SetRigBackAndForth(benchmark::State& state, const std::string& bytes, std::int32_t part) {
    DefinitionEditor editor(bytes, "chars/bench.ini");
    const tev::model::PartRig original = editor.Rig(part);
    tev::model::PartRig moved = original;
    moved.rect[0] += 2;
    moved.angle += 12.5f;
    bool forth = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.SetRig(part, forth ? moved : original));
        forth = !forth;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_SetRigSample(benchmark::State& state) { SetRigBackAndForth(state, SampleBytes(), 9); }
BENCHMARK(BM_SetRigSample)->Unit(benchmark::kMicrosecond);

void BM_SetRig49Parts(benchmark::State& state) { SetRigBackAndForth(state, FortyNineParts(), 40); }
BENCHMARK(BM_SetRig49Parts)->Unit(benchmark::kMicrosecond);

void BM_OpenSample(benchmark::State& state) {
    const std::string bytes = SampleBytes();
    for (auto _ : state) benchmark::DoNotOptimize(DefinitionEditor(bytes, "chars/20.ini").PartCount());
}
BENCHMARK(BM_OpenSample)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

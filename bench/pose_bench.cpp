// One pose pass of a full character: 49 parts, each on an active key with rotation and offsets in
// both frames. Also proves that the pass allocates nothing: a counting operator new watches the loop.

#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "model/character_model.h"
#include "model/definition_reader.h"
#include "model/error_report.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// The replaced operator new takes its memory from malloc, so free is the matching release; the
// compiler cannot see that pairing and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace tev;

// 49 parts in a tree four to six levels deep (part i hangs from part i / 2), each with one looping
// key that turns it and moves it in its own and its parent's frame, with key scales.
std::vector<std::string> FullCharacter() {
    std::vector<std::string> lines = {"tev v1.00", "beginpart[0]", "res = bench.bmp", "max = 49"};
    for (int i = 1; i <= 49; ++i) {
        lines.push_back("beginpart[" + std::to_string(i) + "] part" + std::to_string(i));
        lines.push_back("layer = " + std::to_string(i % 7 + 1));
        lines.push_back("parent = " + std::to_string(i / 2));
        lines.push_back("rect = 0, 0, 16, 24");
        lines.push_back("center = 8, 4");
        lines.push_back("pos = " + std::to_string(i % 5 * 3) + ", " + std::to_string(10 + i % 3) + ", 0, " +
                        std::to_string(i * 7 % 40));
        lines.push_back("endpart");
    }
    lines.push_back("endpart");
    lines.push_back("part.anim[all]");
    for (int i = 1; i <= 49; ++i) {
        lines.push_back(std::to_string(i) + "l, 1000000" + (i % 3 == 0 ? "s" : "") +
                        ", 1000000, 0.25, 3, -4, 0, 0, 0, 0, 5, 6, 0, 1.1, 0.9");
    }
    lines.push_back(")");
    return lines;
}

void BM_PosePass49Parts(benchmark::State& state) {
    model::CharacterModel model;
    model::ViewState view;
    model::ErrorReport report;
    anim::EngineState engineState;
    anim::EngineHooks hooks;
    model::ReadDefinitionLines(model, view, report, FullCharacter(), "chars/bench.ini");
    anim::SetPreviewSize(view, 224, 170);
    anim::SelectAnim(model, engineState, 0);
    anim::ResetView(view);
    anim::PosePass(model, view, report, engineState, hooks);

    const long long before = allocations.load();
    // Reading the definition allocates, so a zero here means the counter is not in place.
    if (before == 0) state.SkipWithError("the counting operator new is not in use");
    for (auto _ : state) {
        anim::PosePass(model, view, report, engineState, hooks);
        benchmark::DoNotOptimize(model.Pose[49].posX);
    }
    const long long during = allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(during);
    if (during != 0) state.SkipWithError("the pose pass allocated memory");
    for (int i = 1; i <= 49; ++i) {
        if (model.Pose[i].keyIndex != 1 || !model.Pose[i].placementValid) {
            state.SkipWithError("a part is not on its key or not placed");
            break;
        }
    }
}
BENCHMARK(BM_PosePass49Parts);

// Reading a large generated definition: 1,000 animations of 200 key lines each (about 200,000 lines,
// 3.4 MB), as a tool might write one. Reports bytes a second; live reload needs a read well within
// its 0.2 s quiet period.
void BM_ReadLargeDefinition(benchmark::State& state) {
    std::vector<std::string> lines = {"tev v1.00", "beginpart[0]", "res = big.bmp", "max = 3", "axis = body",
                                      "beginpart[1] body", "rect = 0, 0, 16, 16", "center = 8, 15", "endpart",
                                      "beginpart[2] arm", "parent = \"body\"", "rect = 16, 0, 8, 12", "endpart",
                                      "beginpart[3] leg", "parent = \"body\"", "rect = 16, 0, 8, 12", "endpart",
                                      "endpart"};
    for (int a = 0; a < 1000; ++a) {
        lines.push_back("part.anim[a" + std::to_string(a) + "]");
        lines.push_back("scannum = " + std::to_string(a + 1));
        for (int k = 0; k < 98; ++k) {
            lines.push_back("(arm), " + std::to_string(k) + "s, 2, 1.5, 1, 2");
            lines.push_back("2, " + std::to_string(k) + ", 2");
        }
        lines.push_back("scan = 0, 197, 0");
        lines.push_back(")");
    }
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 1;
    for (auto _ : state) {
        tev::model::CharacterModel model;
        tev::model::ViewState view;
        tev::model::ErrorReport report;
        tev::model::ReadDefinitionLines(model, view, report, lines, "chars/big.ini");
        benchmark::DoNotOptimize(model.AnimSet.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ReadLargeDefinition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

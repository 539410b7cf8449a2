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
        benchmark::DoNotOptimize(model.Part[49].posX);
    }
    const long long during = allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(during);
    if (during != 0) state.SkipWithError("the pose pass allocated memory");
    for (int i = 1; i <= 49; ++i) {
        if (model.Part[i].keyIndex != 1 || !model.Part[i].placementValid) {
            state.SkipWithError("a part is not on its key or not placed");
            break;
        }
    }
}
BENCHMARK(BM_PosePass49Parts);

}  // namespace

BENCHMARK_MAIN();

// The whole of "tev export" on the sample character: load, every scanned animation, every file and
// the list, in a fresh application folder each time.

#include "app/commands.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_ExportSampleCharacter(benchmark::State& s) {
    const fs::path sample = fs::path(TEV_SOURCE_DIR) / "data" / "chars";
    if (!fs::exists(sample / "20.ini")) return s.SkipWithError("the sample character is not there");
    const fs::path home = fs::temp_directory_path() / ("tev-export-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    fs::copy(sample, home / "chars", fs::copy_options::recursive);
    std::ostringstream sink;
    std::int64_t frames = 0;
    for (auto _ : s) {
        s.PauseTiming();
        fs::remove_all(home / "pic");
        s.ResumeTiming();
        // The progress lines go to a string, not to the benchmark's report.
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
        const int status = tev::app::RunExport({"--home", home.string(), "20.ini"}, "tev");
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        if (status != 0) return s.SkipWithError("the export failed");
        s.PauseTiming();
        std::int64_t written = 0;
        for (const auto& e : fs::directory_iterator(home / "pic")) written += e.path().extension() == ".bmp";
        frames += written;
        sink.str({});
        s.ResumeTiming();
    }
    s.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    s.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(home);
}
BENCHMARK(BM_ExportSampleCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

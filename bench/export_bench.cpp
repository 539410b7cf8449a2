// The whole of "tev export": load, every scanned animation, every file and the list, in a fresh
// application folder each time; on the sample character, and on a generated one whose one
// animation writes N frames, to show that the cost of a frame does not grow with their number.

#include "app/commands.h"
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs tev export on definition `name` with its progress lines going to `sink`, not to the
// benchmark's report; returns its exit status.
int RunQuietExport(const fs::path& home, const std::string& name, std::ostringstream& sink,
                   const std::vector<std::string>& more = {}) {
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
    std::vector<std::string> args = {"--home", home.string(), name};
    args.insert(args.end(), more.begin(), more.end());
    const int status = tev::app::RunExport(args, "tev");
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    return status;
}

// Argument 0: the frames and the list; 1: with the animation file and its collision boxes as well
// (automatic hurt boxes, no build file); 2: with the sample's build file (part groups and attack
// boxes).
void BM_ExportSampleCharacter(benchmark::State& s) {
    const fs::path sample = fs::path(TEV_SOURCE_DIR) / "data" / "chars";
    if (!fs::exists(sample / "20.ini")) return s.SkipWithError("the sample character is not there");
    const fs::path home = fs::temp_directory_path() / ("tev-export-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    fs::copy(sample, home / "chars", fs::copy_options::recursive);
    std::ostringstream sink;
    std::int64_t frames = 0;
    const std::string air = (home / "20.air").string();
    const std::vector<std::vector<std::string>> variants = {{}, {"--air", air, "--no-mugen"}, {"--air", air}};
    const auto& more = variants.at(static_cast<std::size_t>(s.range(0)));
    for (auto _ : s) {
        s.PauseTiming();
        fs::remove_all(home / "pic");
        s.ResumeTiming();
        if (RunQuietExport(home, "20.ini", sink, more) != 0) return s.SkipWithError("the export failed");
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
BENCHMARK(BM_ExportSampleCharacter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A two-part character copied from the test data whose animation "turn" writes `frames` frames, one
// per tick, each with the arm at another angle.
void WriteManyFrameCharacter(const fs::path& home, int frames) {
    fs::create_directories(home / "chars");
    fs::copy_file(fs::path(TEV_SOURCE_DIR) / "tests" / "data" / "render" / "chars" / "tiny.bmp", home / "chars" / "tiny.bmp",
                  fs::copy_options::overwrite_existing);
    std::ofstream ini(home / "chars" / "many.ini", std::ios::binary);
    ini << "tev v1.00\nbeginpart[0]\nres = tiny.bmp\nmax = 2\naxis = body\n"
           "beginpart[1] body\nlayer = 1\nparent = 0\nrect = 0, 0, 16, 16\ncenter = 8, 15\npos = 0, 0, 0, 0\n"
           "scale = 1, 1\nendpart\nbeginpart[2] arm\nlayer = 2\nparent = \"body\"\nrect = 16, 0, 8, 12\n"
           "center = 4, 1\npos = 0, 12, 0, 0\nscale = 1, 1\nendpart\nendpart\n"
           "part.anim[turn]\nscannum = 1\n";
    for (int k = 0; k < frames; ++k) ini << "scan = 0, " << frames << ", " << k << "\n";
    ini << "2l, 360, " << frames << ", 1\n)\n";
}

void BM_ExportFramesOfOneAnimation(benchmark::State& s) {
    const int frames = static_cast<int>(s.range(0));
    const fs::path home = fs::temp_directory_path() / ("tev-export-many-" + std::to_string(::getpid()));
    fs::remove_all(home);
    WriteManyFrameCharacter(home, frames);
    std::ostringstream sink;
    std::int64_t written = 0;
    for (auto _ : s) {
        s.PauseTiming();
        fs::remove_all(home / "pic");
        s.ResumeTiming();
        if (RunQuietExport(home, "many.ini", sink) != 0) return s.SkipWithError(("the export failed: " + sink.str()).c_str());
        sink.str({});
        written += frames;
    }
    s.counters["time_per_frame"] =
        benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(home);
}
BENCHMARK(BM_ExportFramesOfOneAnimation)->Arg(32)->Arg(512)->Arg(8192)->Unit(benchmark::kMillisecond);

// A time bomb within every limit: 49 parts that turn on every tick, in `animations` animations
// whose second scan entry marks its frame at tick 99,998 (25 minutes of play), about 8 KB for five.
void WriteTimeBomb(const fs::path& home, int animations) {
    fs::create_directories(home / "chars");
    fs::copy_file(fs::path(TEV_SOURCE_DIR) / "data" / "chars" / "20.bmp", home / "chars" / "20.bmp",
                  fs::copy_options::overwrite_existing);
    std::ofstream ini(home / "chars" / "t5.ini", std::ios::binary);
    ini << "tev v1.00\nbeginpart[0]\nres = 20.bmp\nmax = 49\naxis = p49\n";
    for (int i = 1; i <= 49; ++i) {
        ini << "beginpart[" << i << "] p" << i << "\nlayer = " << (i == 49 ? 0 : 1 + i % 5) << "\nparent = "
            << (i == 1 ? 0 : (i - 1) / 2) << "\nrect = 4, 4, 30, 40\ncenter = 15, 37\npos = 1, -4, 0, " << i * 7 % 90
            << "\nendpart\n";
    }
    ini << "endpart\n";
    for (int a = 1; a <= animations; ++a) {
        ini << "part.anim[a" << a << "]\n";
        for (int i = 1; i <= 49; ++i) ini << i << "l, " << (i % 2 == 0 ? 10 : -10) << ", 20, 3\n";
        ini << "scannum = " << a << "\nscan = 0, 20, 0\nscan = 0, 100000, 99998\n)\n";
    }
}

// The dry run of one animation of the time bomb (100,000 ticks, 2 frames named), as tev check,
// tev air and export's automatic size run it: arg 0 poses the ticks that name no frame, arg 1 also
// composes each of them, as the dry run did before.
void BM_DryScanOfATimeBomb(benchmark::State& s) {
    const bool composeEveryTick = s.range(0) == 1;
    const fs::path home = fs::temp_directory_path() / ("tev-time-bomb-" + std::to_string(::getpid()));
    fs::remove_all(home);
    WriteTimeBomb(home, 1);
    tev::engine::Engine engine(home);
    engine.SetupPreview(tev::engine::kPreviewWidth, tev::engine::kPreviewHeight, tev::engine::kPreviewBackground);
    engine.Load("t5.ini");
    engine.SetPaused(false);
    engine.SetWriting(false);
    std::int64_t ticks = 0;
    for (auto _ : s) {
        std::int64_t t = 0;
        const auto tick = [&] {
            // The tick ScanAnimation is about to run composes too, when asked: the former dry run.
            if (composeEveryTick && t > 0) engine.DrawFrame();
            ++t;
            return false;
        };
        if (!engine.ScanAnimation(0, tick)) return s.SkipWithError("the scan stopped");
        ticks += t;
    }
    s.counters["time_per_tick"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(home);
}
BENCHMARK(BM_DryScanOfATimeBomb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole of "tev check" on the time bomb of five animations.
void BM_CheckTimeBomb(benchmark::State& s) {
    const fs::path home = fs::temp_directory_path() / ("tev-time-bomb-check-" + std::to_string(::getpid()));
    fs::remove_all(home);
    WriteTimeBomb(home, 5);
    std::ostringstream sink;
    for (auto _ : s) {
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
        const int status = tev::app::RunCheck({"--home", home.string(), "t5.ini"}, "tev");
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        if (status != 0) return s.SkipWithError(("the check failed: " + sink.str()).c_str());
        sink.str({});
    }
    fs::remove_all(home);
}
BENCHMARK(BM_CheckTimeBomb)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The whole of "tev preview --anim N": load, the scan of one action in memory, the GIF written; for
// each of the sample's six actions.
void BM_AnimatedPreviewOfAnAction(benchmark::State& s) {
    const fs::path home = fs::temp_directory_path() / ("tev-bench-preview-" + std::to_string(::getpid()));
    fs::create_directories(home);
    fs::copy(fs::path(TEV_SOURCE_DIR) / "data" / "chars", home / "chars", fs::copy_options::recursive);
    const std::vector<std::string> args = {"--home", home.string(), "20.ini", "--anim", std::to_string(s.range(0)),
                                           "-o", (home / "action.gif").string()};
    for (auto _ : s) {
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        const int status = tev::app::RunPreview(args, "tev");
        std::cout.rdbuf(out);
        if (status != 0) s.SkipWithError("tev preview failed");
    }
    fs::remove_all(home);
}
BENCHMARK(BM_AnimatedPreviewOfAnAction)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The whole of "tev sheet" on the sample: load, the scan of every action in memory, the sheet drawn
// and written as a 24-bit BMP (no labels: the benchmark has no font source).
void BM_ContactSheetOfTheSample(benchmark::State& s) {
    const fs::path home = fs::temp_directory_path() / ("tev-bench-sheet-" + std::to_string(::getpid()));
    fs::create_directories(home);
    fs::copy(fs::path(TEV_SOURCE_DIR) / "data" / "chars", home / "chars", fs::copy_options::recursive);
    const std::vector<std::string> args = {"--home", home.string(), "20.ini", "-o", (home / "sheet.bmp").string()};
    for (auto _ : s) {
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        const int status = tev::app::RunSheet(args, "tev");
        std::cout.rdbuf(out);
        if (status != 0) s.SkipWithError("tev sheet failed");
    }
    fs::remove_all(home);
}
BENCHMARK(BM_ContactSheetOfTheSample)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// The window's cost per tick inside the process: the engine's frame, the preview's update, the
// composition of the changed rectangles and their presentation, on the headless platform with the
// real FreeType faces. What the display server and the wait between ticks cost comes on top (see
// tools/soak.sh); this is the part the program's own code decides.
#include "anim/tick_loop.h"
#include "app/caption_file.h"
#include "app/main_window.h"
#include "platform/none/headless_platform.h"
#include "platform/sdl/freetype_font.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Scratch {
    Scratch() : path(fs::temp_directory_path() / ("tev-window-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::copy(fs::path(TEV_SOURCE_DIR) / "data", path, fs::copy_options::recursive);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

enum class Tick { Idle, Playing, PlayingWithoutReadout };

// One tick of the loop per iteration: the window idle (nothing loaded) or playing the sample's
// first animation, with the timeline readout or without it (its cost is the difference).
void WindowTick(benchmark::State& state, Tick tick) {
    const bool playing = tick != Tick::Idle;
    Scratch folder;
    tev::platform::HeadlessPlatform platform;
    platform.SetFont(tev::platform::FontLibrary::Create()->Open(tev::app::kWindowFontName, 9, 1));
    tev::app::MainWindow window(platform, folder.path,
                                tev::app::ReadCaptionFile(folder.path, tev::app::kWindowFontName));
    window.Load();
    window.Pump();
    if (playing) {
        window.Text1->SetText("20.ini");
        window.PressCommand(tev::app::kCommandLoad);
        window.List1->KeyDown(tev::platform::keys::kDown, 0, false);
    }
    if (tick == Tick::PlayingWithoutReadout) window.P1->SetOverlay(0, 0, nullptr);
    tev::anim::TickLoop loop = window.engine.MakeTickLoop(window.LoopCalls());
    for (int i = 0; i < 100; ++i) {  // past the first, whole presentation
        platform.AdvanceClock(15);
        loop.RunPass();
    }
    for (auto _ : state) {
        platform.AdvanceClock(15);
        loop.RunPass();
    }
}

// The yardstick of the window's CPU share: a loop that does nothing but what every tick of the window
// must, a 15 ms wait and one small write to a socket, with a read that finds nothing. Its CPU time
// per iteration, times 66, is the share of a core that ticking alone costs on this machine.
void YardstickBareTick(benchmark::State& state) {
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    std::array<char, 300> message{};
    std::array<char, 4096> in{};
    for (auto _ : state) {
        pollfd wait{ends[0], POLLIN, 0};
        ::poll(&wait, 1, 15);
        benchmark::DoNotOptimize(::write(ends[0], message.data(), message.size()));
        benchmark::DoNotOptimize(::recv(ends[1], in.data(), in.size(), MSG_DONTWAIT));
        benchmark::DoNotOptimize(::recv(ends[0], in.data(), in.size(), MSG_DONTWAIT));
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace

BENCHMARK(YardstickBareTick)->Unit(benchmark::kMicrosecond)->Iterations(400);
// "," at a late tick: the replay of the sample's walk from its start.
void StepBackReplay(benchmark::State& state) {
    Scratch folder;
    tev::engine::Engine engine(folder.path);
    engine.SetupPreview(224, 170, 0xB4B4B4);
    engine.Load("20.ini");
    engine.SelectAnim(1);
    const auto tick = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) engine.ReplayTo(tick);
    state.SetItemsProcessed(state.iterations() * (tick + 1));
}

BENCHMARK_CAPTURE(WindowTick, idle, Tick::Idle)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowTick, playing, Tick::Playing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowTick, playing_without_readout, Tick::PlayingWithoutReadout)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepBackReplay)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

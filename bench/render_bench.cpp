// The compositor on the sample character at the default preview (224 x 170, canvas 448 x 340) and at
// 1280 x 720: a frame in which every part's cache is drawn afresh (the worst case) and one in which
// none is (the steady state); a generated character of 49 parts of 128 x 128 pixels, all drawn
// afresh; the rotated blit alone; the 256-colour writer on a full canvas. Two yardsticks of the
// machine run with them, so that every figure can be read as a ratio: memcpy over a canvas and a
// plain AND then XOR pass over a 448 x 340 block.

#include "engine/engine.h"
#include "formats/bmp_writer.h"
#include "render/frame_writer.h"
#include "render/compositor.h"
#include "render/part_image.h"
#include "render/part_geometry.h"
#include "render/raster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace tev;

// The sample character loaded as the window loads it, five ticks into its walk.
struct Scene {
    engine::Engine engine{fs::path(TEV_SOURCE_DIR) / "data"};
    bool ready = false;

    explicit Scene(std::int32_t width = 224, std::int32_t height = 170) {
        if (!fs::exists(engine.appFolder() / "chars" / "20.ini")) return;
        engine.SetupPreview(width, height, 0xB4B4B4);
        engine.SetColourMode(true, false);
        engine.Load("20.ini");
        engine.SelectAnim(1);  // walk
        for (int i = 0; i < 5; ++i) engine.AdvancePose();
        ready = true;
    }
};

// Reads the preview without writing through it.
const void* PreviewPixels(const Scene& scene) { return std::as_const(scene.engine.pictures().P0).pixels().data(); }

void BM_ComposeFrameSteadyState(benchmark::State& s) {
    Scene scene(static_cast<std::int32_t>(s.range(0)), static_cast<std::int32_t>(s.range(1)));
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    scene.engine.DrawFrame();
    for (auto _ : s) {
        scene.engine.DrawFrame();
        benchmark::DoNotOptimize(PreviewPixels(scene));
    }
}
BENCHMARK(BM_ComposeFrameSteadyState)->Args({224, 170})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

// A tick of walk as the window plays it (pose pass and frame), with the onion skin off (0) or
// showing 5 frames either side, and 5 on while Rotate turns the view every tick, so that the
// neighbours are posed and composed again on each.
void BM_TickWithOnion(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    scene.engine.SetOnionFrames(static_cast<std::int32_t>(s.range(0)));
    scene.engine.SetShowRotate(s.range(1) != 0);
    for (auto _ : s) {
        scene.engine.RunFrame();
        benchmark::DoNotOptimize(PreviewPixels(scene));
    }
}
BENCHMARK(BM_TickWithOnion)->Args({0, 0})->Args({5, 0})->Args({5, 1})->Unit(benchmark::kMicrosecond);

void BM_ComposeFrameEveryPartRedrawn(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    for (auto _ : s) {
        scene.engine.DropPictureCaches();
        scene.engine.DrawFrame();
        benchmark::DoNotOptimize(PreviewPixels(scene));
    }
}
BENCHMARK(BM_ComposeFrameEveryPartRedrawn)->Unit(benchmark::kMicrosecond);

// An indexed image of random indices (about one in five 0, transparent) with a random palette.
formats::IndexedImage RandomImage(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    formats::IndexedImage image;
    image.width = width;
    image.height = height;
    image.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto& i : image.indices) i = random() % 5 == 0 ? 0 : static_cast<std::uint8_t>(random());
    for (auto& e : image.palette) {
        e = formats::PaletteEntry{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random()), 0};
    }
    image.paletteLength = 256;
    return image;
}

// The worst case of a frame: 49 parts of 128 x 128 pixels, each turned to another angle about its
// middle and spread around the origin, every cache drawn afresh, into the preview and onto the
// output canvas. Arguments: the preview's size (224 x 170 gives the window's 448 x 340 canvas), and
// how the caches go stale: 0, dropped (their memory freed) before each frame; 1, every part turned
// by a degree each frame, as an animation that moves every part does.
void BM_ComposeFrame49PartsRedrawn(benchmark::State& s) {
    constexpr int kTile = 128;
    render::RenderState state;
    model::CharacterModel model;
    model::ViewState view;
    const anim::ScanState scan;
    render::SetPartImage(state, RandomImage(7 * kTile, 7 * kTile, 49));
    view.ScreenInfo.width = static_cast<std::int32_t>(s.range(0));
    view.ScreenInfo.height = static_cast<std::int32_t>(s.range(1));
    view.ScreenInfo.centerX = view.ScreenInfo.width / 2;
    view.ScreenInfo.centerY = view.ScreenInfo.height / 2;
    view.ScreenInfo.bgColor = 0xB4B4B4;
    view.ViewOffsetX = view.ScreenInfo.width / 2;
    view.ViewOffsetY = view.ScreenInfo.height / 2;
    render::SetupPictures(state, view);
    model.ResName = "bench.bmp";
    model.CurrentAnim = -1;
    model.PartCount = 49;
    for (int p = 1; p <= 49; ++p) {
        model.Part[static_cast<std::size_t>(p)].name = "p" + std::to_string(p);
        auto& part = model.Pose[static_cast<std::size_t>(p)];
        part.rectX = ((p - 1) % 7) * kTile;
        part.rectY = ((p - 1) / 7) * kTile;
        part.rectW = kTile;
        part.rectH = kTile;
        part.centerX = kTile / 2;
        part.centerY = kTile / 2;
        part.posX = ((p - 1) % 7 - 3) * 24;
        part.posY = ((p - 1) / 7 - 3) * 20;
        part.angle = static_cast<float>(p) * 37.3f;
        part.layer = 1;
        part.visible = true;
        model.DrawOrder[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(p);
    }
    const bool turning = s.range(2) == 1;
    float turn = 0.0f;
    for (auto _ : s) {
        if (turning) {
            turn = turn == 0.0f ? 1.0f : 0.0f;
            for (int p = 1; p <= 49; ++p) model.Pose[static_cast<std::size_t>(p)].angle = static_cast<float>(p) * 37.3f + turn;
        } else {
            render::DropCaches(state);
        }
        view.OutputRequested = true;
        benchmark::DoNotOptimize(render::ComposeFrame(state, model, view, scan, {}));
    }
}
BENCHMARK(BM_ComposeFrame49PartsRedrawn)
    ->ArgNames({"w", "h", "turning"})
    ->Args({224, 170, 0})
    ->Args({224, 170, 1})
    ->Unit(benchmark::kMicrosecond);

// The rotated blit alone: a size x size source rectangle scaled by scale / 10 and turned by `angle`
// degrees (mirrored when the angle argument is negative) about the middle of a target that holds
// it. Counts the destination pixels the blit draws, and reports the time per such pixel. The part
// image is 300 pixels wide: at a width of 256 a quarter turn would read the source at a stride that
// falls into a few cache sets, which measures the cache rather than the blit.
struct BlitCase {
    render::Picture target;
    std::array<render::Point, 3> points{};
    formats::IndexedImage image = RandomImage(300, 300, 7);
    std::array<render::Color, 256> colours{};
    render::Picture picture;
    int size = 0;
    std::int64_t drawn = 0;

    BlitCase(int sizeArg, int angleArg, int scaleArg) : size(sizeArg) {
        const bool mirrored = angleArg < 0;
        const double angle = std::abs(angleArg) * 3.14159265358979 / 180.0;
        const double scale = scaleArg / 10.0;
        const double half = size * scale / 2.0;
        const int side = static_cast<int>(std::ceil(2.0 * half * (std::abs(std::cos(angle)) + std::abs(std::sin(angle))))) + 4;
        target.Reset(side, side, 0xFF000000u);  // a colour no source pixel has
        const auto corner = [&](double x, double y) {
            const double c = std::cos(angle), s = std::sin(angle);
            return render::Point{static_cast<std::int32_t>(std::lround(side / 2.0 + x * c + y * s)),
                                 static_cast<std::int32_t>(std::lround(side / 2.0 - x * s + y * c))};
        };
        const double left = mirrored ? half : -half;
        points = {corner(left, -half), corner(-left, -half), corner(left, half)};
        for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = render::EntryColor(image.palette[i]);
        picture.Reset(image.width, image.height);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) render::SetPixel(picture, x, y, colours[image.At(x, y)]);
        }
        render::PlgBlt(target, points, picture, 0, 0, size, size);
        for (const render::Color c : std::as_const(target).pixels()) drawn += c != 0xFF000000u;
    }
    render::IndexedSource Indexed() const { return {image.width, image.height, image.indices.data(), &colours}; }
};

void ReportPerPixel(benchmark::State& s, const BlitCase& c) {
    s.counters["px"] = static_cast<double>(c.drawn);
    s.counters["time_per_px"] = benchmark::Counter(static_cast<double>(c.drawn),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_PlgBltIndexed(benchmark::State& s) {
    BlitCase c(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)), static_cast<int>(s.range(2)));
    const render::IndexedSource source = c.Indexed();
    for (auto _ : s) {
        render::PlgBlt(c.target, c.points, source, 0, 0, c.size, c.size);
        benchmark::ClobberMemory();
    }
    ReportPerPixel(s, c);
}

void BM_PlgBltPicture(benchmark::State& s) {
    BlitCase c(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)), static_cast<int>(s.range(2)));
    for (auto _ : s) {
        render::PlgBlt(c.target, c.points, c.picture, 0, 0, c.size, c.size);
        benchmark::ClobberMemory();
    }
    ReportPerPixel(s, c);
}

// size, angle in degrees (negative: mirrored), scale in tenths.
void BlitArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "angle", "scale"});
    for (const int size : {256, 32}) {
        for (const auto& [angle, scale] : {std::pair{0, 10}, {30, 10}, {45, 10}, {90, 10}, {-30, 10}, {30, 17}}) {
            b->Args({size, angle, scale});
        }
    }
}
BENCHMARK(BM_PlgBltIndexed)->Apply(BlitArgs);
BENCHMARK(BM_PlgBltPicture)->Apply(BlitArgs);

// A full 448 x 340 canvas with the character on green, as the output step writes it untrimmed.
void BM_WriteBmpMatched(benchmark::State& s) {
    Scene scene;
    if (!scene.ready) return s.SkipWithError("the sample character is not there");
    const fs::path folder = fs::temp_directory_path() / ("tev-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A frame requested in a dry run: the canvas is drawn, and nothing is written.
    scene.engine.SetWriting(false);
    scene.engine.RequestFrame();
    scene.engine.DrawFrame();
    const render::Picture& canvas = scene.engine.pictures().P2Pic;
    for (auto _ : s) {
        render::WriteBmpMatched(canvas, scene.engine.pictures().OutputPalette, folder / "frame.bmp", "frame.bmp");
    }
    s.SetItemsProcessed(s.iterations() * static_cast<std::int64_t>(canvas.pixels().size()));
    fs::remove_all(folder);
}
BENCHMARK(BM_WriteBmpMatched)->Unit(benchmark::kMicrosecond);

// Yardsticks: plain loops over plain memory, independent of the raster layer.
constexpr std::size_t kYardstickPixels = 448 * 340;

void ReportYardstick(benchmark::State& s) {
    s.counters["time_per_px"] = benchmark::Counter(static_cast<double>(kYardstickPixels),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(kYardstickPixels * sizeof(std::uint32_t)));
}

void BM_YardstickMemcpy448x340(benchmark::State& s) {
    std::vector<std::uint32_t> from(kYardstickPixels, 0x123456u);
    std::vector<std::uint32_t> to(kYardstickPixels);
    for (auto _ : s) {
        std::memcpy(to.data(), from.data(), kYardstickPixels * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    ReportYardstick(s);
}
BENCHMARK(BM_YardstickMemcpy448x340);

void BM_YardstickAndXor448x340(benchmark::State& s) {
    std::vector<std::uint32_t> out(kYardstickPixels, 0xB4B4B4u);
    std::vector<std::uint32_t> mask(kYardstickPixels);
    std::vector<std::uint32_t> texture(kYardstickPixels);
    std::mt19937 random(3);
    for (std::size_t i = 0; i < kYardstickPixels; ++i) {
        const bool opaque = random() % 2 == 0;
        mask[i] = opaque ? 0u : 0xFFFFFFu;
        texture[i] = opaque ? (random() & 0xFFFFFFu) : 0u;
    }
    for (auto _ : s) {
        for (std::size_t i = 0; i < kYardstickPixels; ++i) out[i] &= mask[i];
        for (std::size_t i = 0; i < kYardstickPixels; ++i) out[i] ^= texture[i];
        benchmark::ClobberMemory();
    }
    ReportYardstick(s);
}
BENCHMARK(BM_YardstickAndXor448x340);

}  // namespace

BENCHMARK_MAIN();

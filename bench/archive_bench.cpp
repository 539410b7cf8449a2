// Building the sprite archive of an export of 1,000 frames, against writing those frames.
//
// Once per process, the sample character writes 1,000 frames with its list into a temporary
// application folder, as PCX, as BMP and as PNG: each animation in turn, one frame every tick (the write
// command), so the frames are the trimmed poses an export writes. The benchmarks then time:
// - BM_WriteFrames: writing the 1,000 frames and the list again (compose, trim, write, list line);
// - BM_BuildSff: formats::BuildSffFromList on the list, version 1 and 2, from PCX and BMP frames;
//   the format argument of these is 0 for PCX, 1 for BMP and 2 for PNG frames;
// - BM_ReadList, BM_ReadFrames, BM_EncodeSff: the build's steps on their own (reading the list,
//   reading and decoding the frames, encoding the archive in memory).
// Each reports time_per_frame (wall-clock time: writing and reading files is part of the work), so
// that the build reads as a fraction of the export.
//
// Apart from the export, on generated inputs:
// - BM_DistinctPalettes: a version 2 archive of 1 x 1 sprites, each with a palette of its own (5,000
//   to 65,536), where finding a sprite's palette among those seen costs the most;
// - BM_ReadEmptyLines: reading a list file of 64 MiB of empty lines and one entry (bytes_per_second);
// - BM_OneBigFrameNamed400Times: a list naming one 8192 x 8192 RLE8 BMP of 1,080 bytes 400 times.

#include "base/error.h"
#include "base/files.h"
#include "engine/engine.h"
#include "formats/sff_writer.h"
#include "formats/sprite_archive.h"
#include "formats/sprite_list.h"

#include "app/commands.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tev::formats::SffVersion;
using FrameFormat = const tev::formats::FrameCodec*;

constexpr int kFrames = 1000;

// Writes kFrames frames of the sample character and its list into `home`/pic, spread evenly over its
// animations (under 1,000 per animation, so that image numbers stay distinct). Returns the frames
// written.
int WriteFrames(const fs::path& home, FrameFormat format) {
    tev::engine::Engine engine(home);
    engine.SetupPreview(tev::engine::kPreviewWidth, tev::engine::kPreviewHeight, tev::engine::kPreviewBackground);
    engine.SetFrameFormat(*format);
    engine.Load("20.ini");
    // 256 colours with the character's palette, as tev export writes by default.
    engine.SetColourMode(true, false);
    engine.SetPaused(false);
    if (!engine.SwitchListOn()) return 0;
    const int anims = static_cast<int>(engine.model().AnimSet.size());
    const int perAnimation = (kFrames + anims - 1) / anims;
    int written = 0;
    for (int a = 0; a < anims && written < kFrames; ++a) {
        engine.SelectAnim(a);
        for (int k = 0; k < perAnimation && written < kFrames; ++k) {
            engine.RequestFrame();
            if (engine.Tick()) ++written;
        }
    }
    engine.SwitchListOff();
    return written;
}

// An application folder with the sample character, made for this process and removed at its end.
fs::path MakeHome(const std::string& what) {
    const fs::path sample = fs::path(TEV_SOURCE_DIR) / "data" / "chars";
    const fs::path home = fs::temp_directory_path() / ("tev-archive-bench-" + std::to_string(::getpid())) / what;
    fs::remove_all(home);
    fs::create_directories(home / "pic");
    fs::copy(sample, home / "chars", fs::copy_options::recursive);
    return home;
}

// The list of the 1,000 frames written once in each format; empty when they could not be written.
struct Export {
    fs::path list;
    int frames = 0;
};

const Export& Frames(FrameFormat format) {
    static const auto make = [](FrameFormat f) {
        static const bool cleanup = [] {
            std::atexit([] {
                std::error_code ec;
                fs::remove_all(fs::temp_directory_path() / ("tev-archive-bench-" + std::to_string(::getpid())), ec);
            });
            return true;
        }();
        static_cast<void>(cleanup);
        const fs::path home = MakeHome(std::string(f->name));
        Export e;
        try {
            e.frames = WriteFrames(home, f);
        } catch (const tev::Error&) {
            e.frames = 0;
        }
        e.list = home / "pic" / "_20.txt";
        return e;
    };
    static const Export pcx = make(tev::formats::FindFrameCodec("pcx"));
    static const Export bmp = make(&tev::formats::DefaultFrameCodec());
    static const Export png = make(tev::formats::FindFrameCodec("png"));
    if (format == tev::formats::FindFrameCodec("png")) return png;
    return format == tev::formats::FindFrameCodec("pcx") ? pcx : bmp;
}

void PerFrame(benchmark::State& s, int frames) {
    s.counters["frames"] = frames;
    s.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(frames) * static_cast<double>(s.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

FrameFormat FormatArg(const benchmark::State& s) {
    if (s.range(0) == 2) return tev::formats::FindFrameCodec("png");
    return s.range(0) == 0 ? tev::formats::FindFrameCodec("pcx") : &tev::formats::DefaultFrameCodec();
}
SffVersion VersionArg(const benchmark::State& s) { return s.range(1) == 1 ? SffVersion::V1 : SffVersion::V2; }

void BM_WriteFrames(benchmark::State& s) {
    const FrameFormat format = FormatArg(s);
    const fs::path home = MakeHome("write-" + std::string(format->name));
    int frames = 0;
    for (auto _ : s) {
        s.PauseTiming();
        fs::remove_all(home / "pic");
        fs::create_directories(home / "pic");
        s.ResumeTiming();
        try {
            frames = WriteFrames(home, format);
        } catch (const tev::Error& error) {
            return s.SkipWithError(error.what());
        }
        if (frames != kFrames) return s.SkipWithError("the sample did not write 1,000 frames");
    }
    PerFrame(s, frames);
}
BENCHMARK(BM_WriteFrames)->ArgNames({"bmp"})->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildSff(benchmark::State& s) {
    const Export& e = Frames(FormatArg(s));
    if (e.frames != kFrames) return s.SkipWithError("the sample did not write 1,000 frames");
    const SffVersion version = VersionArg(s);
    std::size_t bytes = 0;
    try {
        for (auto _ : s) {
            const tev::formats::SffArchive archive = tev::formats::BuildSffFromList(
                tev::formats::ReadSpriteListFile(e.list, "pic/_20.txt"), e.list, "pic/_20.txt", version);
            bytes = archive.bytes.size();
            benchmark::DoNotOptimize(archive.bytes.data());
        }
    } catch (const tev::Error& error) {
        return s.SkipWithError(error.what());
    }
    s.counters["archive_bytes"] = static_cast<double>(bytes);
    PerFrame(s, e.frames);
}
BENCHMARK(BM_BuildSff)
    ->ArgNames({"bmp", "version"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadList(benchmark::State& s) {
    const Export& e = Frames(tev::formats::FindFrameCodec("pcx"));
    if (e.frames != kFrames) return s.SkipWithError("the sample did not write 1,000 frames");
    const std::string bytes = tev::ReadFileBytes(e.list, "pic/_20.txt");
    for (auto _ : s) {
        auto entries = tev::formats::ReadSpriteList(bytes, "pic/_20.txt");
        benchmark::DoNotOptimize(entries.data());
    }
    PerFrame(s, e.frames);
}
BENCHMARK(BM_ReadList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFrames(benchmark::State& s) {
    const Export& e = Frames(FormatArg(s));
    if (e.frames != kFrames) return s.SkipWithError("the sample did not write 1,000 frames");
    const auto entries = tev::formats::ReadSpriteList(tev::ReadFileBytes(e.list, "pic/_20.txt"), "pic/_20.txt");
    for (auto _ : s) {
        auto frames = tev::formats::ReadListFrames(entries, e.list.parent_path(), "pic/");
        benchmark::DoNotOptimize(frames.data());
    }
    PerFrame(s, e.frames);
}
BENCHMARK(BM_ReadFrames)->ArgNames({"bmp"})->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeSff(benchmark::State& s) {
    const Export& e = Frames(tev::formats::FindFrameCodec("pcx"));
    if (e.frames != kFrames) return s.SkipWithError("the sample did not write 1,000 frames");
    const auto entries = tev::formats::ReadSpriteList(tev::ReadFileBytes(e.list, "pic/_20.txt"), "pic/_20.txt");
    const auto frames = tev::formats::ReadListFrames(entries, e.list.parent_path(), "pic/");
    const SffVersion version = s.range(0) == 1 ? SffVersion::V1 : SffVersion::V2;
    for (auto _ : s) {
        auto archive = tev::formats::EncodeSff(frames, version);
        benchmark::DoNotOptimize(archive.bytes.data());
    }
    PerFrame(s, e.frames);
}
BENCHMARK(BM_EncodeSff)->ArgNames({"version"})->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DistinctPalettes(benchmark::State& s) {
    const auto count = static_cast<int>(s.range(0));
    tev::formats::SpriteFrame sprite;
    sprite.width = sprite.height = 1;
    sprite.indices = {1};
    for (auto _ : s) {
        tev::formats::SffBuilder builder(SffVersion::V2);
        for (int n = 0; n < count; ++n) {
            sprite.palette[1] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                 static_cast<std::uint8_t>(n >> 16), 0};
            builder.Add(sprite, "s");
        }
        auto archive = builder.Finish();
        benchmark::DoNotOptimize(archive.bytes.data());
    }
    PerFrame(s, count);
}
BENCHMARK(BM_DistinctPalettes)->ArgNames({"palettes"})->Arg(5000)->Arg(20000)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder of generated inputs for this process, removed with the export's.
fs::path GeneratedFolder() {
    static const fs::path folder = [] {
        Frames(tev::formats::FindFrameCodec("pcx"));
        const fs::path f = fs::temp_directory_path() / ("tev-archive-bench-" + std::to_string(::getpid())) / "generated";
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void BM_ReadEmptyLines(benchmark::State& s) {
    const fs::path list = GeneratedFolder() / "empty.txt";
    const std::size_t size = std::size_t{64} << 20;
    tev::WriteFileAtomically(list, std::string(size, '\n') + "a.pcx\n1\n2\n3\n4\n", "empty.txt");
    try {
        for (auto _ : s) {
            auto entries = tev::formats::ReadSpriteListFile(list, "empty.txt");
            benchmark::DoNotOptimize(entries.data());
        }
    } catch (const tev::Error& error) {
        return s.SkipWithError(error.what());
    }
    s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ReadEmptyLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// An 8-bit BMP of side x side pixels whose RLE8 data is only its end: every pixel is index 0.
std::string EmptyRleBmp(int side) {
    std::string bytes = "BM";
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int k = 0; k < size; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
    };
    const std::uint32_t offset = 14 + 40 + 1024;
    put(offset + 2, 4), put(0, 4), put(offset, 4);
    put(40, 4), put(static_cast<std::uint32_t>(side), 4), put(static_cast<std::uint32_t>(side), 4), put(1, 2), put(8, 2);
    put(1, 4), put(2, 4), put(2835, 4), put(2835, 4), put(256, 4), put(0, 4);
    for (int i = 0; i < 256; ++i) put(static_cast<std::uint32_t>(i * 0x010101), 4);
    bytes += std::string("\0\1", 2);
    return bytes;
}

void BM_OneBigFrameNamed400Times(benchmark::State& s) {
    const fs::path folder = GeneratedFolder();
    tev::WriteFileAtomically(folder / "big.bmp", EmptyRleBmp(8192), "big.bmp");
    std::string list;
    for (int i = 0; i < 400; ++i) list += "big.bmp\n1\n" + std::to_string(i) + "\n0\n0\n";
    tev::WriteFileAtomically(folder / "big.txt", list, "big.txt");
    try {
        for (auto _ : s) {
            auto archive = tev::formats::BuildSffFromList(tev::formats::ReadSpriteListFile(folder / "big.txt", "big.txt"),
                                                          folder / "big.txt", "big.txt", VersionArg(s));
            benchmark::DoNotOptimize(archive.bytes.data());
        }
    } catch (const tev::Error& error) {
        return s.SkipWithError(error.what());
    }
    PerFrame(s, 400);
}
BENCHMARK(BM_OneBigFrameNamed400Times)->ArgNames({"", "version"})->Args({0, 1})->Args({0, 2})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The whole of "tev diff" on two exports of the same 1,000 frames, one written as PCX and one as
// BMP: both lists and all 2,000 frame files read and every sprite compared.
void BM_DiffTwoExports(benchmark::State& s) {
    const Export& pcx = Frames(tev::formats::FindFrameCodec("pcx"));
    const Export& bmp = Frames(&tev::formats::DefaultFrameCodec());
    if (pcx.frames != kFrames || bmp.frames != kFrames) return s.SkipWithError("the sample did not write 1,000 frames");
    const std::vector<std::string> args = {pcx.list.string(), bmp.list.string()};
    for (auto _ : s) {
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        const int status = tev::app::RunDiff(args, "tev");
        std::cout.rdbuf(out);
        if (status != 0) return s.SkipWithError("the two exports differ");
    }
    PerFrame(s, kFrames);
}
BENCHMARK(BM_DiffTwoExports)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

/*
 * Tests the SDL platform layer using SDL's dummy video and audio drivers. A window is created,
 * shown, given whole and partial pictures that may be larger than it, and disabled. Then the event
 * pump, the timed wait, the tick count and sleep are run. The sound tests check that PlayWave
 * reports a missing or unreadable file as false rather than throwing, and that a generated silent
 * WAV plays and can be replaced straight away.
 */
#include "platform/sdl/sdl_platform.h"

#include "render/raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tev::platform {
namespace {

// SDL's dummy drivers stand in for a display and a sound card, so this runs without either.
class SdlPlatformTest : public ::testing::Test {
protected:
    // Runs once before any test in the suite, so the drivers are set before any test calls
    // CreateSdlPlatform; overwrite flag 1 replaces any value already in the environment.
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

// Counts delivered events; the test only checks that pumping and waiting return, not how many
// events arrived.
struct Counter : EventSink {
    void OnEvent(const Event&) override { ++count; }
    int count = 0;
};

TEST_F(SdlPlatformTest, WindowsPresentPicturesAndThePumpReturns) {
    auto platform = CreateSdlPlatform();
    auto window = platform->CreateWindow("test", 120, 80, true);
    EXPECT_EQ(window->ClientWidth(), 120);
    EXPECT_EQ(window->ClientHeight(), 80);
    window->Show();
    EXPECT_TRUE(window->Visible());
    window->Present(render::Picture(120, 80, 0x336699u));
    window->Present(render::Picture(300, 10, 0u));  // larger than the window: clipped
    // The second rectangle starts left of the window and overruns it, and the third lies wholly
    // outside the 120 x 80 window, so both must be clipped.
    const Rect rects[] = {{10, 10, 20, 20}, {-5, 70, 400, 400}, {200, 200, 5, 5}};
    window->PresentRects(render::Picture(120, 80, 0x112233u), rects);
    window->PresentRects(render::Picture(300, 10, 0u), rects);
    window->SetEnabled(false);
    EXPECT_FALSE(window->Enabled());
    Counter sink;
    platform->PumpEvents(sink);
    platform->WaitEvents(1);
    platform->PumpEvents(sink);
    EXPECT_GT(platform->DisplayBitsPerPixel(), 0);
    const std::uint32_t before = platform->TickCount();
    platform->Sleep(2);
    // Only requires that time advanced by at least one tick across the 2 ms sleep.
    EXPECT_GE(platform->TickCount() - before, 1u);
}

TEST_F(SdlPlatformTest, SoundFailuresAreNotErrors) {
    auto platform = CreateSdlPlatform();
    EXPECT_FALSE(platform->PlayWave("/no/such/sound.wav"));
    const std::string garbage = ::testing::TempDir() + "tev_not_a_wave.wav";
    std::ofstream(garbage) << "not a wave file";
    EXPECT_FALSE(platform->PlayWave(garbage));
}

// A 16-bit mono WAV file of `samples` silent samples at 8000 Hz.
void WriteWave(const std::string& path, std::uint32_t samples) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    // The RIFF size counts everything after this field: 36 header bytes plus 2 bytes per sample,
    // so 8000 samples give 16036.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    // Format 1 (PCM), then 1 channel.
    u16(1);
    u16(1);
    u32(8000);
    // Byte rate is 8000 samples a second x 2 bytes = 16000, followed by block align 2 and 16 bits
    // per sample.
    u32(16000);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

TEST_F(SdlPlatformTest, AWaveFileIsPlayedWithoutWaiting) {
    auto platform = CreateSdlPlatform();
    const std::string wave = ::testing::TempDir() + "tev_silence.wav";
    WriteWave(wave, 8000);  // one second
    EXPECT_TRUE(platform->PlayWave(wave));
    EXPECT_TRUE(platform->PlayWave(wave));  // a second sound replaces the first
}

}  // namespace
}  // namespace tev::platform

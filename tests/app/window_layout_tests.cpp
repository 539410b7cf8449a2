#include "window_fixture.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tev::app::testing {
namespace {

// FNV-1a over the pixels of the window's canvas, with its size: one number for "the window looks
// exactly as before".
std::string CanvasDigest(const render::Picture& canvas) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<std::uint64_t>(canvas.width()));
    mix(static_cast<std::uint64_t>(canvas.height()));
    for (const render::Color c : canvas.pixels()) mix(c);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The default-size window, pixel for pixel as it was before the window could grow and scale: at
// start, and after the sample's load with an animation paused on a known tick. The digests were
// taken from the window before those features came. The key help has one line more since then, for
// the magnifier's keys.
TEST_F(WindowTest, TheDefaultSizeWindowIsPixelIdenticalToItsEarlierLayout) {
    EXPECT_EQ(CanvasDigest(window.form.canvas()), "dcf9007bb8616110") << "at start";
    Load("20.ini");
    ClickRow(2);
    Click(*window.C2[kSwitchPause]);
    Post(window.form, platform::EventType::MouseMove, 120, 460);
    Frames(3);
    EXPECT_EQ(CanvasDigest(window.form.canvas()), "4bdbcc86b427d3cc") << "loaded and paused";
    window.ShowKeyHelp(true);
    window.Pump();
    EXPECT_EQ(CanvasDigest(window.form.canvas()), "ee8d57187e287540") << "key help";
}

}  // namespace
}  // namespace tev::app::testing

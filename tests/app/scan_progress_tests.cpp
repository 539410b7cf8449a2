/*
 * Tests the scan progress helpers: the text PlayTime gives for a tick count, and the one-line
 * status ScanProgress writes, which runs on an injected clock so its timing is exact. The second
 * test loads a one-animation definition into an engine and checks what the line writes to a
 * stream, both on and off a terminal.
 */
#include "app/scan_progress.h"

#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace tev::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ScanProgress, PlayTimeCountsFifteenMillisecondsATick) {
    // Ticks are 15 ms and seconds round to the nearest. 10001 ticks are 150.015 s, shown as 2 min
    // 30 s; 99998 ticks are 1499.97 s, shown as 25 min 0 s. 2147483647 ticks are 32212254.705 s,
    // shown as 8947 h 50 min 55 s, a product well past the 32-bit range.
    EXPECT_EQ(PlayTime(0), "0 s");
    EXPECT_EQ(PlayTime(10001), "2 min 30 s");
    EXPECT_EQ(PlayTime(99998), "25 min 0 s");
    EXPECT_EQ(PlayTime(2147483647), "8947 h 50 min 55 s");
}

// The line appears once the run has taken two seconds, is rewritten at most four times a second,
// says where the scan stands, and is cleared; off a terminal nothing is written.
TEST(ScanProgress, ShowsALineOnATerminalOnlyAfterTwoSeconds) {
    const fs::path home = fs::temp_directory_path() / ("tev-progress-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "chars");
    fs::copy_file(fs::path(TEV_SOURCE_DIR) / "tests" / "data" / "render" / "chars" / "tiny.bmp",
                  home / "chars" / "tiny.bmp");
    WriteFileAtomically(home / "chars" / "p.ini",
                        "tev v1.00\nbeginpart[0]\nres = tiny.bmp\nmax = 1\nbeginpart[1] body\nlayer = 1\n"
                        "rect = 0, 0, 16, 16\ncenter = 8, 15\nendpart\nendpart\n"
                        "part.anim[walk]\nscannum = 1\nscan = 0, 500, 499\n)\n",
                        "p.ini");
    engine::Engine engine(home);
    engine.SetupPreview(engine::kPreviewWidth, engine::kPreviewHeight, engine::kPreviewBackground);
    engine.Load("p.ini");

    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        // Each pass starts a fake clock at its epoch and writes to a fresh stream.
        auto now = std::chrono::steady_clock::time_point{};
        std::ostringstream out;
        {
            // Closing the block destroys the progress, which writes the final clearing sequence
            // before the stream is checked.
            ScanProgress progress("tev check", out, terminal, [&now] { return now; });
            progress.Start(engine, 0, 1, 3);
            // Ten ticks of 150 ms reach 1.5 s, under two seconds, so nothing is written yet.
            for (int tick = 0; tick < 10; ++tick) {
                now += 150ms;
                progress.Tick();
            }
            EXPECT_EQ(out.str(), "");
            now += 600ms;  // 2.1 s
            progress.Tick();
            // The second tick at 2.1 s falls within a quarter second of the first line, so the
            // line is not rewritten; 300 ms later, tick 13 rewrites it.
            progress.Tick();
            now += 300ms;
            progress.Tick();
        }
        // Each line starts with a carriage return and ends with ESC [K, which erases whatever
        // remains of the previous one, and the closing \r\x1b[K clears the line.
        EXPECT_EQ(out.str(), terminal ? "\rtev check: animation 1 of 3 \"walk\", tick 11 of at most " +
                                            std::to_string(engine.ScanTickBound(0)) +
                                            "\x1b[K\rtev check: animation 1 of 3 \"walk\", tick 13 of at most " +
                                            std::to_string(engine.ScanTickBound(0)) + "\x1b[K\r\x1b[K"
                                      : "");
    }
    fs::remove_all(home);
}

}  // namespace
}  // namespace tev::app

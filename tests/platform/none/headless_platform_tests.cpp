/*
 * Tests the platform with no display. It queues posted events and hands them to an EventSink when
 * pumped, keeps a tick clock that only moves when told to, and tracks which window has the
 * keyboard. It also records presented pictures, played sounds and watched files so the tests can
 * inspect them. Recorder keeps every delivered event in order for the checks.
 */
#include "platform/none/headless_platform.h"

#include "render/raster.h"

#include <gtest/gtest.h>

#include <vector>

namespace tev::platform {
namespace {

struct Recorder : EventSink {
    void OnEvent(const Event& e) override { seen.push_back(e); }
    std::vector<Event> seen;
};

// Builds an event for one window with an optional position. Every other field keeps its default.
Event Make(EventType type, std::uint32_t window, int x = 0, int y = 0) {
    Event e;
    e.type = type;
    e.windowId = window;
    e.x = x;
    e.y = y;
    return e;
}

TEST(HeadlessPlatform, OnePumpDeliversEveryPendingEventInOrder) {
    HeadlessPlatform platform;
    auto window = platform.CreateWindow("w", 100, 80, false);
    platform.Post(Make(EventType::MouseMove, window->Id(), 1, 2));
    platform.Post(Make(EventType::MouseDown, window->Id(), 3, 4));
    platform.Post(Make(EventType::KeyDown, window->Id()));
    Recorder sink;
    platform.PumpEvents(sink);
    ASSERT_EQ(sink.seen.size(), 3u);
    EXPECT_EQ(sink.seen[0].type, EventType::MouseMove);
    EXPECT_EQ(sink.seen[1].x, 3);
    EXPECT_EQ(platform.pendingEvents(), 0u);
}

TEST(HeadlessPlatform, EventsPostedDuringAPumpWaitForTheNextOne) {
    HeadlessPlatform platform;
    auto window = platform.CreateWindow("w", 100, 80, false);
    // Posts a new event from inside OnEvent. One pump runs this sink only once, which shows that a
    // pump delivers just what was queued when it began rather than feeding this sink forever.
    struct Reposter : EventSink {
        HeadlessPlatform& p;
        std::uint32_t id;
        int count = 0;
        Reposter(HeadlessPlatform& platform, std::uint32_t window) : p(platform), id(window) {}
        void OnEvent(const Event&) override {
            ++count;
            p.Post(Make(EventType::Exposed, id));
        }
    } sink(platform, window->Id());
    platform.Post(Make(EventType::Exposed, window->Id()));
    platform.PumpEvents(sink);
    EXPECT_EQ(sink.count, 1);
    platform.PumpEvents(sink);
    EXPECT_EQ(sink.count, 2);
}

TEST(HeadlessPlatform, ADisabledWindowGetsNoInputButItsOtherEvents) {
    HeadlessPlatform platform;
    auto window = platform.CreateWindow("w", 100, 80, false);
    window->SetEnabled(false);
    // Of these eight events only CloseRequested reaches a disabled window, and the seven input
    // events are dropped.
    for (auto type : {EventType::MouseMove, EventType::MouseDown, EventType::MouseUp, EventType::MouseWheel,
                      EventType::KeyDown, EventType::KeyUp, EventType::TextInput, EventType::CloseRequested}) {
        platform.Post(Make(type, window->Id()));
    }
    Recorder sink;
    platform.PumpEvents(sink);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].type, EventType::CloseRequested);
}

TEST(HeadlessPlatform, SleepMovesTheClock) {
    HeadlessPlatform platform;
    EXPECT_EQ(platform.TickCount(), 0u);
    // Sleep(1) followed by AdvanceClock(14) reads 15, so Sleep moves the clock as well.
    platform.Sleep(1);
    platform.AdvanceClock(14);
    EXPECT_EQ(platform.TickCount(), 15u);
}

TEST(HeadlessPlatform, AHiddenDialogHandsTheKeyboardBackToItsOwner) {
    HeadlessPlatform platform;
    auto main = platform.CreateWindow("main", 100, 80, false);
    auto dialog = platform.CreateWindow("dialog", 50, 40, false);
    auto loose = platform.CreateWindow("loose", 50, 40, false);
    dialog->SetOwner(main.get());
    main->Show();
    EXPECT_EQ(platform.keyboardWindow(), main->Id());
    dialog->Show();
    EXPECT_EQ(platform.keyboardWindow(), dialog->Id());
    // Hiding an owned dialog returns the keyboard to its owner and queues a FocusGained for the
    // owner as the last event.
    dialog->Hide();
    EXPECT_EQ(platform.keyboardWindow(), main->Id());
    Recorder sink;
    platform.PumpEvents(sink);
    ASSERT_GE(sink.seen.size(), 2u);
    EXPECT_EQ(sink.seen.back().type, EventType::FocusGained);
    EXPECT_EQ(sink.seen.back().windowId, main->Id());
    // A window without an owner leaves the keyboard to nobody.
    loose->Show();
    // With no owner to return to, the keyboard goes to no window, shown as 0, until main is
    // activated.
    loose->Hide();
    EXPECT_EQ(platform.keyboardWindow(), 0u);
    main->Activate();
    EXPECT_EQ(platform.keyboardWindow(), main->Id());
}

TEST(HeadlessPlatform, WindowsKeepWhatIsPresented) {
    HeadlessPlatform platform;
    auto window = platform.CreateWindow("w", 3, 2, false);
    render::Picture frame(3, 2, 0x123456u);
    window->Present(frame);
    auto* headless = platform.FindWindow(window->Id());
    EXPECT_EQ(headless->presented().pixels(), frame.pixels());
    // Resize queues a Resized event that carries the new width in x.
    window->Resize(10, 5);
    Recorder sink;
    platform.PumpEvents(sink);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].type, EventType::Resized);
    EXPECT_EQ(sink.seen[0].x, 10);
    // Dropping the handle takes the window off the platform, and FindWindow(1) then finds nothing.
    window.reset();
    EXPECT_EQ(platform.FindWindow(1), nullptr);
}

TEST(HeadlessPlatform, AWaitPassesTheTimeUnlessAnEventIsWaiting) {
    HeadlessPlatform platform;
    auto window = platform.CreateWindow("w", 100, 80, false);
    // With nothing queued, the wait passes the whole 15 ticks. With an event waiting it returns at
    // once and the clock stays at 15.
    platform.WaitEvents(15);
    EXPECT_EQ(platform.TickCount(), 15u);
    platform.Post(Make(EventType::MouseMove, window->Id(), 1, 1));
    platform.WaitEvents(15);
    EXPECT_EQ(platform.TickCount(), 15u);
}

TEST(HeadlessPlatform, PresentedRectanglesReplaceOnlyTheirPixels) {
    HeadlessPlatform platform;
    auto window = platform.CreateWindow("w", 6, 4, false);
    auto* headless = platform.FindWindow(window->Id());
    const render::Picture grey(6, 4, 0x808080u);
    window->Present(grey);
    const render::Picture red(6, 4, 0x0000FFu);
    // The second rectangle starts above the window and reaches past its right edge. Clipped to the
    // 6 by 4 window it becomes x 4, y 0, width 2, height 2.
    const std::vector<Rect> rects = {{1, 1, 2, 2}, {4, -3, 9, 5}};
    window->PresentRects(red, rects);
    EXPECT_EQ(headless->presentedRects(), (std::vector<Rect>{{1, 1, 2, 2}, {4, 0, 2, 2}}));  // clipped
    // (2,2) lies in the first rectangle and (5,1) in the clipped second one, while (0,0) and (3,3)
    // lie outside both and stay grey.
    EXPECT_EQ(render::GetPixel(headless->presented(), 2, 2), 0x0000FFu);
    EXPECT_EQ(render::GetPixel(headless->presented(), 5, 1), 0x0000FFu);
    EXPECT_EQ(render::GetPixel(headless->presented(), 0, 0), 0x808080u);
    EXPECT_EQ(render::GetPixel(headless->presented(), 3, 3), 0x808080u);
    // A picture of another size: what no rectangle covered is not the picture.
    window->PresentRects(render::Picture(8, 4, 0x0000FFu), rects);
    EXPECT_EQ(render::GetPixel(headless->presented(), 2, 2), 0x0000FFu);
    EXPECT_NE(render::GetPixel(headless->presented(), 7, 3), 0x0000FFu);
}

TEST(FixedFont, MeasuresCharactersNotBytesAndDrawsBlocks) {
    // Every character takes a 6 by 13 cell.
    FixedFont font(6, 13);
    EXPECT_EQ(font.Measure("ab").width, 12);
    // The two Japanese characters are six UTF-8 bytes but measure as two 6-pixel cells.
    EXPECT_EQ(font.Measure("日本").width, 12);
    EXPECT_EQ(font.Measure("").height, 13);
    render::Picture p(20, 15);
    // Drawn at x -3, the cell of 'a' spans columns -3 to 2 and the space spans 3 to 8, so column 5
    // stays blank. The cell of 'b' starts at column 9, and its block is inked from row 1 to row 11
    // but not in rows 0 or 12.
    font.DrawText(p, -3, 0, "a b", 0xFFu);
    EXPECT_EQ(render::GetPixel(p, 0, 1), 0xFFu);
    EXPECT_EQ(render::GetPixel(p, 0, 0), 0u);
    EXPECT_EQ(render::GetPixel(p, 5, 1), 0u);   // the space
    EXPECT_EQ(render::GetPixel(p, 9, 11), 0xFFu);
    EXPECT_EQ(render::GetPixel(p, 9, 12), 0u);
    // Every cell lies within the ink box.
    const auto ink = font.InkBox("a b");
    ASSERT_TRUE(ink.has_value());
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            if (render::GetPixel(p, x, y) == 0u) continue;
            EXPECT_TRUE(x >= -3 + ink->left && x < -3 + ink->right && y >= ink->top && y < ink->bottom) << x << "," << y;
        }
    }
}

TEST(HeadlessPlatform, NoSoundIsNeverAnError) {
    HeadlessPlatform platform;
    // PlayWave returns false for the missing file yet records the request.
    EXPECT_FALSE(platform.PlayWave("/no/such/file.wav"));
    EXPECT_EQ(platform.playedSounds().size(), 1u);
}

TEST(HeadlessPlatform, AChangedFileMarksTheWatchesOfThatFileOnly) {
    HeadlessPlatform platform;
    auto watch = platform.CreateFileWatch();
    auto other = platform.CreateFileWatch();
    watch->SetFiles({"/home/chars/20.ini", "/home/chars/20.bmp"});
    other->SetFiles({"/home/chars/old.ini"});
    // Watched paths are compared after normalising, so ".." and "." segments resolve to the same
    // file.
    EXPECT_TRUE(platform.Watched("/home/chars/../chars/20.bmp"));
    platform.ChangeFile("/home/chars/./20.ini");
    // A change is reported to the watch naming that file only once, and the other watch sees
    // nothing.
    EXPECT_TRUE(watch->TakeChanges());
    EXPECT_FALSE(watch->TakeChanges());
    EXPECT_FALSE(other->TakeChanges());
    platform.ChangeFile("/home/chars/20.ini");
    // Setting an empty list drops the pending change and stops watching the file.
    watch->SetFiles({});
    EXPECT_FALSE(watch->TakeChanges());
    EXPECT_FALSE(platform.Watched("/home/chars/20.ini"));
}

}  // namespace
}  // namespace tev::platform

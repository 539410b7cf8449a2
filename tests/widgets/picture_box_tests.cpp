#include "widgets/picture_box.h"

#include "widget_test_support.h"

#include <random>
#include <vector>

namespace tev::widgets {
namespace {

class PictureBoxTest : public testing::WidgetTest {
protected:
    PictureBoxTest() { box.Move(20, 30, 8, 6); }
    PictureBox box{form};
};

TEST_F(PictureBoxTest, ShowsACopyClippedToTheBox) {
    render::Picture frame(10, 4, 0x00FF00u);
    box.Show(frame);
    render::FillBox(frame, 0, 0, 10, 4, 0u);  // the box keeps its own copy
    Pump();
    const auto& shown = platform.FindWindow(windowId())->presented();
    EXPECT_EQ(render::GetPixel(shown, 20, 30), 0x00FF00u);
    EXPECT_EQ(render::GetPixel(shown, 27, 33), 0x00FF00u);
    EXPECT_NE(render::GetPixel(shown, 28, 33), 0x00FF00u);  // beyond the box
    EXPECT_NE(render::GetPixel(shown, 20, 34), 0x00FF00u);  // below the copied picture
}

TEST_F(PictureBoxTest, OnlyTheBandsThatChangedArePresented) {
    PictureBox wide(form);
    wide.Move(100, 100, 64, 48);
    render::Picture frame(64, 48, 0x0000FFu);
    wide.Show(frame);
    Pump();
    auto* window = platform.FindWindow(windowId());
    const int shown = window->presentCount();
    wide.Show(frame);
    Pump();
    EXPECT_EQ(window->presentCount(), shown);  // nothing changed
    render::SetPixel(frame, 5, 3, 0u);
    render::FillBox(frame, 40, 9, 45, 11, 0u);  // joins the row above: fewer than 8 rows apart
    render::FillBox(frame, 20, 30, 22, 31, 0u);
    wide.Show(frame);
    Pump();
    EXPECT_EQ(window->presentedRects(), (std::vector<platform::Rect>{{105, 103, 40, 8}, {120, 130, 2, 1}}));
    EXPECT_EQ(render::GetPixel(window->presented(), 140, 109), 0u);
    EXPECT_EQ(render::GetPixel(window->presented(), 121, 130), 0u);
}

// The box skips rows that neither the picture nor the one before it drew on; whatever the pictures
// drew, cleared, filled whole or wrote directly, the box must end up holding the picture.
TEST_F(PictureBoxTest, HoldsEveryPictureItIsShownWhateverWasDrawn) {
    PictureBox wide(form);
    wide.Move(0, 0, 40, 30);
    std::mt19937 random(7);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    render::Picture frame(40, 30, 0x00FF00u);
    for (int step = 0; step < 400; ++step) {
        switch (pick(6)) {
            case 0: render::FillBox(frame, 0, 0, 40, 30, pick(3) == 0 ? 0x0000FFu : 0x00FF00u); break;
            case 1: render::FillBox(frame, 0, 0, 40, 30, frame.Blank()); break;  // a clear of what was drawn
            case 2: frame.Row(pick(30))[pick(40)] = 0x123456u; break;            // unknown from here on
            default: {
                const int x = pick(50) - 5;
                const int y = pick(40) - 5;
                render::FillBox(frame, x, y, x + pick(12), y + pick(12), static_cast<render::Color>(random() & 0xFFFFFFu));
            }
        }
        wide.Show(frame);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(render::GetPixel(wide.surface(), x, y), render::GetPixel(frame, x, y))
                    << "step " << step << " at " << x << "," << y;
            }
        }
    }
}

// An overlay shows over its band and nowhere else, in box pixels, at 1x and magnified: whatever the
// pictures drew (also the overlay's own colour under it), the band shows them again around the
// overlay's marks, and once the overlay is removed it shows the picture alone.
TEST_F(PictureBoxTest, AnOverlayCoversItsBandOnlyAndThePictureShowsAroundIt) {
    constexpr render::Color kMark = 0x0000FFu;
    for (const int zoom : {1, 2}) {
        PictureBox wide(form);
        wide.Move(0, 0, 40, 30);
        std::mt19937 random(11);
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        render::Picture frame(40, 30, 0x00FF00u);
        wide.Show(frame);
        wide.SetZoom(zoom, 20, 15);
        // The band is rows 20 to 25; the overlay marks a different few pixels of it each time.
        int shift = 0;
        wide.SetOverlay(4, 6, [&](render::Picture& surface, int top) {
            EXPECT_EQ(top, 20);
            for (int x = shift % 3; x < 40; x += 3) render::SetPixel(surface, x, top + x % 6, kMark);
        });
        for (int step = 0; step < 200; ++step) {
            ++shift;
            if (pick(2) == 0) {
                render::FillBox(frame, 0, 0, 40, 30, pick(2) == 0 ? kMark : 0x00FF00u);
            } else {
                const int x = pick(50) - 5;
                const int y = pick(40) - 5;
                render::FillBox(frame, x, y, x + pick(12), y + pick(12), pick(2) == 0 ? kMark : 0x123456u);
            }
            if (step == 150) wide.SetOverlay(0, 0, nullptr);
            wide.Show(frame);
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 40; ++x) {
                    const bool marked = step < 150 && y >= 20 && y < 26 && x % 3 == shift % 3 && y == 20 + x % 6;
                    const render::Color picture = render::GetPixel(frame, wide.PictureX(x), wide.PictureY(y));
                    ASSERT_EQ(render::GetPixel(wide.surface(), x, y), marked ? kMark : picture)
                        << zoom << "x, step " << step << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PictureBoxTest, ReportsThePointerInBoxCoordinatesWhileDragging) {
    std::vector<int> moves;
    int downs = 0;
    int ups = 0;
    box.onMouseDown = [&](int button, int, int x, int y) { downs += button == platform::kLeftButton && x == 1 && y == 2; };
    box.onMouseMove = [&](int buttons, int, int x, int) { if (buttons != 0) moves.push_back(x); };
    box.onMouseUp = [&](int, int, int x, int) { ups += x == 80; };
    MoveTo(21, 32);
    Press(21, 32);
    MoveTo(60, 32, platform::kLeftButton);
    Release(100, 32);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(moves, (std::vector<int>{40}));
    EXPECT_EQ(ups, 1);
}

}  // namespace
}  // namespace tev::widgets

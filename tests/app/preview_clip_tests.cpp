#include "window_fixture.h"

namespace tev::app::testing {
namespace {

// The preview's rectangle in the window at the start size.
constexpr int kPreviewLeft = 3;
constexpr int kPreviewTop = 58;

// A character whose one part is far taller than the preview (40 pixels of the image drawn 6 times as
// tall), swinging, so that the onion skin has frames around the one shown.
std::string TallDefinition() {
    return "tev v1.00\nbeginpart[0]\n  res = 20.bmp\n  max = 1\n  beginpart[1] tall\n    layer = 1\n"
           "    parent = 0\n    rect = 4, 4, 30, 40\n    center = 15, 20\n    pos = 0, 0, 0, 0\n"
           "    scale = 2, 6\n  endpart\nendpart\n"
           "part.anim[swing]\n1, 30, 3, 10\n1, -30, 3, 10\nscan = 0, 3, 0\n)\n";
}

// The preview's own rectangle is the only place the preview may paint: a part far taller than it,
// with its highlight, onion frames, collision boxes and the magnifier, placed over a grid of offsets
// reaching beyond every edge, leaves every other pixel of the window as it is without the character.
template <int Scale, int Grow = 0>
class PreviewClipTest : public WindowTest {
protected:
    PreviewClipTest() : WindowTest(Scale) {}

    // The canvas pixels outside the preview that differ from `baseline`, above the status line (whose
    // messages come and go with time).
    int DiffersOutsidePreview(const render::Picture& baseline) {
        const render::Picture& canvas = window.form.canvas();
        const int s = canvas.scale();
        const int statusTop = window.status().Status().AbsoluteTop() * s;
        const int left = kPreviewLeft * s;
        const int top = kPreviewTop * s;
        const int right = left + (engine::kPreviewWidth + Grow) * s;
        const int bottom = top + (engine::kPreviewHeight + Grow) * s;
        int differ = 0;
        for (int y = 0; y < statusTop; ++y) {
            const render::Color* now = canvas.Row(y);
            const render::Color* was = baseline.Row(y);
            for (int x = 0; x < canvas.pixelWidth(); ++x) {
                if ((x < left || x >= right || y < top || y >= bottom) && now[x] != was[x]) ++differ;
            }
        }
        return differ;
    }

    void Run() {
        WriteDefinition("tall.ini", TallDefinition());
        Load("tall.ini");
        if (Grow > 0) {
            // A larger window gives the preview all it grows by.
            window.form.window().Resize((window.form.ClientWidth() + Grow) * Scale, (window.form.ClientHeight() + Grow) * Scale);
            Frames(1);
            ASSERT_EQ(window.viewer().P1().height(), engine::kPreviewHeight + Grow);
        }
        ClickRow(1);
        Frames(5);
        Click(window.play().C2(kSwitchPause));
        Click(window.viewer().C2(kSwitchOnion));
        Click(window.viewer().C2(kSwitchBoxes));
        const auto place = [&](int x, int y) {
            window.engine.SetOffset(x, y);
            // The part list's row keeps the part highlighted while the pointer rests on it.
            MoveOver(window.parts().Check1(0), 30, 8);
            Frames(1);
        };
        const int w = view().ScreenInfo.width;
        const int h = view().ScreenInfo.height;
        for (const int zoom : {1, 3}) {
            window.viewer().ZoomPreview(zoom, w / 2, h / 2);
            place(100000, 100000);
            // The switches clicked last settle (their hover looks end) before the comparison starts.
            Frames(30);
            const render::Picture baseline = window.form.canvas();
            int drawn = 0;
            for (int y = -150; y <= h + 150; y += 25) {
                for (int x = -80; x <= w + 80; x += 40) {
                    place(x, y);
                    ASSERT_EQ(DiffersOutsidePreview(baseline), 0) << "offset " << x << ", " << y << " at " << zoom << "x";
                    drawn += window.engine.model().Pose[1].placementValid ? 1 : 0;
                }
            }
            EXPECT_GT(drawn, 0);
        }
    }
};

using PreviewClipAt1x = PreviewClipTest<1>;
using PreviewClipAt2x = PreviewClipTest<2>;
using PreviewClipGrown = PreviewClipTest<1, 60>;

TEST_F(PreviewClipAt1x, ATallCharacterNeverPaintsOutsideThePreview) { Run(); }
TEST_F(PreviewClipAt2x, ATallCharacterNeverPaintsOutsideThePreview) { Run(); }
TEST_F(PreviewClipGrown, ATallCharacterNeverPaintsOutsideThePreview) { Run(); }

}  // namespace
}  // namespace tev::app::testing

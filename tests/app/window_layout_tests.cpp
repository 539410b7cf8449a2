#include "app/commands.h"
#include "base/files.h"
#include "render/raster.h"
#include "canvas_digest.h"
#include "window_fixture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tev::app::testing {
namespace {

// The default-size window, pixel for pixel as it was before the window could grow and scale: at
// start, and after the sample's load with an animation paused on a known tick. The digests were
// taken from the window before those features came, with the onion-skin and collision-box switches
// added since (a pixel comparison showed them the only change: with "Boxes" hidden the window is
// the earlier one pixel for pixel). The timeline readout draws over a band of the preview: without
// it the paused window is the earlier one pixel for pixel. The key help has lines for the onion
// skin, the boxes, the magnifier's keys, the tick keys, Fit, the counter and the warning list, and
// reaches below the preview for them. The loaded window's digests changed once more when the
// "MUGEN SFF" group's PCX switch became the BMP / PCX / PNG choice; nothing outside its place did.
// The rig editor's Edit button in the "Res" title row and its key E in the help came last (with the
// button made empty the first three digests were the earlier ones).
TEST_F(WindowTest, TheDefaultSizeWindowIsPixelIdenticalToItsEarlierLayout) {
    EXPECT_EQ(CanvasDigest(window.form.canvas()), "b0c2bc200a9da560") << "at start";
    Load("20.ini");
    ClickRow(2);
    Click(window.play().C2(kSwitchPause));
    Post(window.form, platform::EventType::MouseMove, 142, 460);
    Frames(3);
    EXPECT_EQ(CanvasDigest(window.form.canvas()), "000db4dab9600be9") << "loaded and paused";
    window.viewer().P1().SetOverlay(0, 0, nullptr);
    window.Pump();
    EXPECT_EQ(CanvasDigest(window.form.canvas()), "d5df70392413bf01") << "loaded and paused, without the readout";
    window.viewer().ShowKeyHelp(true);
    window.Pump();
    EXPECT_EQ(CanvasDigest(window.form.canvas()), "541c7f3292a1cad7") << "key help";
}

}  // namespace
}  // namespace tev::app::testing

namespace tev::app::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFileBytes(entry.path(), "f");
    }
    return files;
}

// Every aligned zoom x zoom block of the box's surface is one colour, the colour of the picture's
// pixel it shows, apart from the timeline readout's band, which is drawn in window pixels over it.
int WrongBlocks(const widgets::PictureBox& box, const render::Picture& picture) {
    const int z = box.zoom();
    const int bandBottom = box.height() - kTimelineGap;
    const int bandTop = bandBottom - kTimelineHeight;
    int wrong = 0;
    for (int y = 0; y + z <= box.height(); y += z) {
        if (y + z > bandTop && y < bandBottom) continue;
        for (int x = 0; x + z <= box.width(); x += z) {
            const render::Color want = render::GetPixel(picture, box.PictureX(x), box.PictureY(y));
            for (int j = 0; j < z; ++j) {
                for (int i = 0; i < z; ++i) wrong += render::GetPixel(box.surface(), x + i, y + j) != want ? 1 : 0;
            }
        }
    }
    return wrong;
}

TEST_F(WindowTest, ALargerWindowGrowsThePreviewAndMovesTheGroupsBesideAndBelowIt) {
    EXPECT_EQ(platform.FindWindow(window.form.window().Id())->minimumSize().x, kMainWidth);
    Load("20.ini");  // the part image widens the window to 724
    const int width = window.form.ClientWidth();
    const int listLeft = window.actions().List1().AbsoluteLeft();
    const int partLeft = window.parts().Check1(0).AbsoluteLeft();
    const int playTop = window.play().AXFrame(kFramePlay).AbsoluteTop();
    const int imageLeft = window.partImage().Pic_Ori().AbsoluteLeft();
    window.form.window().Resize(width + 200, kMainHeight + 100);
    Frames(1);
    EXPECT_EQ(window.viewer().P1().width(), engine::kPreviewWidth + 200);
    EXPECT_EQ(window.viewer().P1().height(), engine::kPreviewHeight + 100);
    // The frames are composed at the preview's size, with the output canvas twice as large.
    EXPECT_EQ(window.engine.view().ScreenInfo.width, engine::kPreviewWidth + 200);
    EXPECT_EQ(window.engine.pictures().P2Pic.width(), 2 * (engine::kPreviewWidth + 200));
    EXPECT_EQ(window.engine.pictures().P0.height(), engine::kPreviewHeight + 100);
    EXPECT_EQ(window.actions().List1().AbsoluteLeft(), listLeft + 200);
    EXPECT_EQ(window.parts().Check1(0).AbsoluteLeft(), partLeft + 200);
    EXPECT_EQ(window.partImage().Pic_Ori().AbsoluteLeft(), imageLeft + 200);
    EXPECT_EQ(window.play().AXFrame(kFramePlay).AbsoluteTop(), playTop + 100);
    EXPECT_EQ(window.data().AXFrame(kFrameData).AbsoluteLeft(), 2);
    // The view keeps its place at the preview's centre.
    EXPECT_EQ(window.engine.view().ViewOffsetX, (engine::kPreviewWidth + 200) / 2);
    EXPECT_EQ(window.viewer().P1().surface().width(), engine::kPreviewWidth + 200);
    // Smaller than the start size it does not get; back at its size everything is back in place.
    window.form.window().Resize(300, 200);
    Frames(1);
    EXPECT_EQ(window.form.ClientHeight(), kMainHeight);
    EXPECT_EQ(window.viewer().P1().width(), engine::kPreviewWidth);
    EXPECT_EQ(window.actions().List1().AbsoluteLeft(), listLeft);
    EXPECT_EQ(window.play().AXFrame(kFramePlay).AbsoluteTop(), playTop);
    EXPECT_EQ(window.engine.pictures().P2Pic.width(), 2 * engine::kPreviewWidth);
}

// The window in a larger size, magnified 4x, writes what tev export --size writes at the preview's
// size: the same relation of preview and canvas, and a magnifier that changes only what is shown.
// Besides the sample, a character whose second part hangs 260 pixels to the right: the output canvas
// of the start size cuts it off, that of the larger preview holds it.
TEST_F(WindowTest, ALargerMagnifiedWindowWritesWhatTheExportWritesAtItsPreviewSize) {
    std::string wide = ChainDefinition(2, "part.anim[a0]\n  scannum = 1\n  scan = 0, 10, 0\n  1, 10, 5, 2\n)\n");
    wide.replace(wide.rfind("pos = 0, -2"), 11, "pos = 260, -2");
    wide.replace(wide.find("  max = 2\n"), 10, "  max = 2\n  axis = p2\n");
    WriteDefinition("wide.ini", wide);
    window.form.window().Resize(kMainWidth + 120, kMainHeight + 60);
    Frames(1);
    const std::string size = std::to_string(window.viewer().P1().width()) + "x" + std::to_string(window.viewer().P1().height());
    ASSERT_EQ(size, "344x230");
    const auto exportFiles = [this](const std::string& name, const std::vector<std::string>& options) {
        const fs::path home = folder.path() / "export";
        fs::remove_all(home);
        fs::create_directories(home / "pic");
        fs::copy(folder.path() / "chars", home / "chars");
        std::vector<std::string> args{"--home", home.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(name);
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
        RunExport(args, "tev");
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        return FilesIn(home / "pic");
    };
    for (const std::string name : {"wide.ini", "20.ini"}) {
        Load(name);
        window.viewer().ZoomPreview(1, 0, 0);
        for (int i = 0; i < 2; ++i) Key(platform::keys::kOemPlus);
        ASSERT_EQ(window.viewer().P1().zoom(), 3);
        Key(platform::keys::kAdd);
        ASSERT_EQ(window.viewer().P1().zoom(), 4);
        fs::remove_all(folder.path() / "pic");
        fs::create_directories(folder.path() / "pic");
        ClickRow(0);
        Click(window.sff().C2(kSwitchSffList));
        Click(window.output().C2(kSwitchAutoScan));
        for (std::size_t a = 0; a < model().Anim.size(); ++a) {
            ClickRow(static_cast<int>(a) + 1);
            Frames(150);
        }
        Click(window.sff().C2(kSwitchSffList));
        Click(window.output().C2(kSwitchAutoScan));
        EXPECT_EQ(WrongBlocks(window.viewer().P1(), window.engine.pictures().P0), 0);
        const auto shown = FilesIn(folder.path() / "pic");
        const auto exported = exportFiles(name, {"--size", size});
        ASSERT_GE(shown.size(), 2u) << name;
        EXPECT_EQ(shown.size(), exported.size()) << name;
        for (const auto& [file, bytes] : shown) {
            const auto it = exported.find(file);
            EXPECT_TRUE(it != exported.end() && it->second == bytes)
                << name << ": " << file
                << (file.ends_with(".txt") && it != exported.end() ? ":\n" + bytes + "--- export:\n" + it->second : "");
        }
        if (name == "wide.ini") {
            EXPECT_NE(exportFiles(name, {}), shown) << "the start size cuts the frame off";
        }
    }
}

TEST_F(WindowTest, TheMagnifierShowsBlocksAboutThePointerOrTheCentreAndWritesTheSameFrames) {
    Load("20.ini");
    Click(window.play().C2(kSwitchPause));
    Post(window.form, platform::EventType::MouseMove, 142, 460);
    Frames(2);
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(2);
    // The wheel alone does not magnify; with Ctrl a notch is a step, about the pointer.
    const auto wheel = [this](int notches, int shift, int x, int y) {
        platform::Event e;
        e.type = platform::EventType::MouseWheel;
        e.windowId = window.form.window().Id();
        e.x = window.viewer().P1().AbsoluteLeft() + x;
        e.y = window.viewer().P1().AbsoluteTop() + y;
        e.wheelDelta = notches * platform::kWheelNotch;
        e.shift = shift;
        platform.Post(e);
        window.Pump();
    };
    wheel(1, 0, 40, 30);
    EXPECT_EQ(window.viewer().P1().zoom(), 1);
    const int pictureX = window.viewer().P1().PictureX(40);
    wheel(3, platform::kCtrlKey, 40, 30);
    EXPECT_EQ(window.viewer().P1().zoom(), 4);
    EXPECT_EQ(window.viewer().P1().PictureX(40), pictureX);
    EXPECT_EQ(window.viewer().P1().originY(), 30 - 30 / 4);
    Frames(1);
    EXPECT_EQ(WrongBlocks(window.viewer().P1(), window.engine.pictures().P0), 0);
    // The keys step about the centre, up to 8x and back to 1x.
    const int centre = window.viewer().P1().PictureX(window.viewer().P1().width() / 2);
    Key(platform::keys::kOemPlus);
    EXPECT_EQ(window.viewer().P1().zoom(), 5);
    EXPECT_NEAR(window.viewer().P1().PictureX(window.viewer().P1().width() / 2), centre, 1);
    for (int i = 0; i < 5; ++i) Key(platform::keys::kOemPlus);
    EXPECT_EQ(window.viewer().P1().zoom(), 8);
    Frames(1);
    EXPECT_EQ(WrongBlocks(window.viewer().P1(), window.engine.pictures().P0), 0);
    Key(platform::keys::kOemMinus);
    EXPECT_EQ(window.viewer().P1().zoom(), 7);
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(2);
    Key('0');
    EXPECT_EQ(window.viewer().P1().zoom(), 1);
    EXPECT_EQ(window.viewer().P1().originX(), 0);
    Frames(1);
    EXPECT_EQ(WrongBlocks(window.viewer().P1(), window.engine.pictures().P0), 0);
    // Both writes, at 1x and at 7x, of the paused pose are the same bytes.
    const auto files = FilesIn(folder.path() / "pic");
    std::vector<std::string> frames;
    for (const auto& [name, bytes] : files) {
        if (name.ends_with(".bmp")) frames.push_back(bytes);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], frames[1]);
}

// The window drawn at 2x.
class ScaledWindowTest : public WindowTest {
protected:
    ScaledWindowTest() : WindowTest(2) {}
};

TEST_F(ScaledWindowTest, TheWindowIsTwiceAsLargeAndEveryControlAnswersThePointerInWindowPixels) {
    EXPECT_EQ(window.form.window().ClientWidth(), 2 * kMainWidth);
    EXPECT_EQ(window.form.ClientWidth(), kMainWidth);
    EXPECT_EQ(window.form.canvas().pixelHeight(), 2 * kMainHeight);
    EXPECT_EQ(platform.FindWindow(window.form.window().Id())->minimumSize().y, 2 * kMainHeight);
    Load("20.ini");
    std::vector<widgets::Control*> controls;
    for (widgets::Button* b : AllCommands()) {
        if (b->Enabled() && b->Visible()) controls.push_back(b);
    }
    for (widgets::ScrollH* s : AllSliders()) controls.push_back(s);
    for (widgets::Control* control : controls) {
        // The control's last logical column and row, in window pixels: its far corner.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{control->width() - 1, control->height() - 1}}) {
            Post(window.form, platform::EventType::MouseMove, 2 * (control->AbsoluteLeft() + x) + 1,
                 2 * (control->AbsoluteTop() + y) + 1);
            widgets::Look look = widgets::Look::Normal;
            if (auto* b = dynamic_cast<widgets::Button*>(control)) look = b->look();
            if (auto* s = dynamic_cast<widgets::ScrollH*>(control)) look = s->look();
            EXPECT_EQ(look, widgets::Look::Hover) << control->AbsoluteLeft() << "," << control->AbsoluteTop();
        }
    }
    // A drag on the preview moves the view by the logical pixels the pointer moved.
    const int x = 2 * (window.viewer().P1().AbsoluteLeft() + 50);
    const int y = 2 * (window.viewer().P1().AbsoluteTop() + 50);
    const int offset = view().ViewOffsetX;
    Post(window.form, platform::EventType::MouseMove, x, y);
    Post(window.form, platform::EventType::MouseDown, x, y, platform::kLeftButton);
    platform::Event drag;
    drag.type = platform::EventType::MouseMove;
    drag.windowId = window.form.window().Id();
    drag.x = x + 20;
    drag.y = y;
    drag.buttons = platform::kLeftButton;
    platform.Post(drag);
    window.Pump();
    Post(window.form, platform::EventType::MouseUp, x + 20, y, platform::kLeftButton);
    EXPECT_EQ(view().ViewOffsetX, offset + 10);
}

// Without text (a platform with no face), a window at 2x is the window at 1x with every pixel
// doubled, pixel for pixel: geometry, icons, the preview and the part image.
TEST(ScaledWindow, WithoutTextTheWindowAt2xIsTheWindowAt1xEnlarged) {
    ScratchFolder folder;
    std::array<render::Picture, 2> canvases;
    for (int scale : {1, 2}) {
        platform::HeadlessPlatform platform;
        platform.SetFont(nullptr);
        MainWindow window(platform, folder.path(), ReadCaptionFile(folder.path(), kWindowFontName), scale);
        window.Load();
        window.data().Text1().SetText("20.ini");
        window.data().Command1(kCommandLoad).onClick();
        anim::TickLoop loop = window.engine.MakeTickLoop(window.LoopCalls());
        for (int i = 0; i < 5; ++i) {
            platform.AdvanceClock(15);
            loop.RunPass();
        }
        window.Pump();
        canvases[static_cast<std::size_t>(scale - 1)] = window.form.canvas();
    }
    const render::Picture& one = canvases[0];
    const render::Picture& two = canvases[1];
    ASSERT_EQ(two.pixelWidth(), 2 * one.pixelWidth());
    ASSERT_EQ(two.pixelHeight(), 2 * one.pixelHeight());
    int wrong = 0;
    for (int y = 0; y < two.pixelHeight(); ++y) {
        for (int x = 0; x < two.pixelWidth(); ++x) wrong += two.Row(y)[x] != one.Row(y / 2)[x / 2] ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tev::app::testing

namespace tev::app::testing {
namespace {

// On a screen shorter than the window's start size the window starts as high as the screen and the
// lists shrink into it; the part image does not widen it beyond the screen either.
TEST(SmallScreen, TheWindowStaysOnTheScreenAndTheListsShrink) {
    ScratchFolder folder;
    platform::HeadlessPlatform platform;
    platform.SetDisplay({96, 640, 400});
    MainWindow window(platform, folder.path(), ReadCaptionFile(folder.path(), kWindowFontName));
    window.Load();
    window.Pump();
    EXPECT_EQ(window.form.ClientHeight(), 400);
    EXPECT_EQ(platform.FindWindow(window.form.window().Id())->minimumSize().y, 400);
    EXPECT_LE(window.actions().List1().AbsoluteTop() + window.actions().List1().height(), 400 - kStatusHeight);
    window.data().Text1().SetText("20.ini");
    window.data().Command1(kCommandLoad).onClick();
    window.Pump();
    EXPECT_EQ(window.form.ClientWidth(), 640);  // the part image would need 724
    EXPECT_EQ(window.status().Status().AbsoluteTop(), 400 - kStatusHeight);
}

}  // namespace
}  // namespace tev::app::testing

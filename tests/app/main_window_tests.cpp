#include "window_fixture.h"

#include "platform/system_colors.h"
#include "formats/bmp_writer.h"
#include "widgets/option_buttons.h"

namespace tev::app {
namespace {

using testing::ChainDefinition;
using testing::WindowTest;

TEST_F(WindowTest, StartsWithTheCaptionsAndTheViewOfThePreview) {
    EXPECT_TRUE(window.form.window().Visible());
    EXPECT_EQ(window.data().Command1(kCommandLoad).Caption(), "Load");
    EXPECT_EQ(window.sff().AXFrame(kFrameSffList).Caption(), "MUGEN SFF");
    EXPECT_EQ(window.sff().C2(kSwitchSffList).Caption(), "MUGEN SFF bat output...");
    EXPECT_EQ(window.data().Text1().GetText(), "20.ini");
    EXPECT_EQ(window.data().Text1().selEnd(), 2u);  // "20" is selected, ready to be typed over
    EXPECT_EQ(window.form.focus(), &window.data().Text1());

    const auto& s = view().ScreenInfo;
    EXPECT_EQ(s.width, 224);
    EXPECT_EQ(s.height, 170);
    EXPECT_EQ(s.centerX, 112);
    EXPECT_EQ(s.centerY, 85);
    EXPECT_EQ(s.bgColor, 0xB4B4B4);
    EXPECT_EQ(window.engine.pictures().P2Pic.width(), 448);
    EXPECT_EQ(window.engine.pictures().P2Pic.height(), 340);
    EXPECT_EQ(view().ViewOffsetX, 112);
    EXPECT_EQ(view().ViewOffsetY, 85);
    EXPECT_TRUE(view().Use256Colors);
    // The headless display has 32 bits per pixel; Auto Scan waits for a load.
    EXPECT_EQ(window.output().C2(kSwitchTrueColor).Value(), widgets::CheckValue::OnLocked);
    EXPECT_EQ(window.output().C2(kSwitchAutoScan).Value(), widgets::CheckValue::OffLocked);
    EXPECT_FALSE(window.output().Command1(kCommandWriteFrames).Enabled());
    EXPECT_FALSE(window.sff().AXFrame(kFrameSffList).Visible());
}

TEST(MainWindowDepth, AShallowDisplayShowsTrueColorOffAndLocked) {
    platform::HeadlessPlatform platform;
    platform.SetBitsPerPixel(16);
    testing::ScratchFolder folder;
    MainWindow window(platform, folder.path(), ReadCaptionFile(folder.path(), kWindowFontName));
    window.Load();
    EXPECT_EQ(window.output().C2(kSwitchTrueColor).Value(), widgets::CheckValue::OffLocked);
    EXPECT_EQ(window.engine.view().ScreenInfo.bitsPerPixel, 16);
}

TEST(MainWindowCaptions, EveryControlShowsItsLineOfTheCaptionFile) {
    platform::HeadlessPlatform platform;
    testing::ScratchFolder folder;
    CaptionTable captions = ReadCaptionFile(folder.path(), kWindowFontName);
    for (int n = 2; n < kCaptionCount; ++n) captions.UiText[static_cast<std::size_t>(n)] = "chr" + std::to_string(n);
    MainWindow window(platform, folder.path(), captions);
    window.Load();
    // Each control against the chr[n] line of tev.ini that names it.
    const std::pair<std::string, const char*> shown[] = {
        {window.data().AXFrame(kFrameData).Caption(), "chr2"},       {window.data().Command1(kCommandLoad).Caption(), "chr3"},
        {window.data().Text1().GetText(), "chr4"},                     {window.viewer().AXFrame(kFrameViewer).Caption(), "chr5"},
        {window.bgColor().AXFrame(kFrameBgColor).Caption(), "chr6"},    {window.screen().AXFrame(kFrameScreen).Caption(), "chr7"},
        {window.screen().C2(kSwitchRotate).Caption(), "chr8"},         {window.screen().Command1(kCommandResetView).Caption(), "chr9"},
        {window.output().AXFrame(kFrameOutput).Caption(), "chr10"},    {window.output().C2(kSwitch256Colors).Caption(), "chr11"},
        {window.output().C2(kSwitchSystemPalette).Caption(), "chr12"}, {window.output().C2(kSwitchTrueColor).Caption(), "chr13"},
        {window.output().Command1(kCommandWriteFrames).Caption(), "chr14"}, {window.output().C2(kSwitchAutoScan).Caption(), "chr15"},
        {window.play().AXFrame(kFramePlay).Caption(), "chr16"},      {window.play().C2(kSwitchSpeedUp).Caption(), "chr17"},
        {window.play().C2(kSwitchMask).Caption(), "chr18"},          {window.play().C2(kSwitchPause).Caption(), "chr19"},
        {window.play().Command1(kCommandStep).Caption(), "chr20"},   {window.parts().AXFrame(kFrameParts).Caption(), "chr21"},
        {window.parts().Check1(0).Caption(), "chr22"},                {window.actions().AXFrame(kFrameActions).Caption(), "chr23"},
        {window.partImage().AXFrame(kFramePartImage).Caption(), "chr25"}, {window.sff().AXFrame(kFrameSffList).Caption(), "chr26"},
        {window.sff().C2(kSwitchSffList).Caption(), "chr27"},       {window.data().Command1(kCommandBrowse).Caption(), ""},
    };
    for (const auto& [caption, expected] : shown) EXPECT_EQ(caption, expected);
}

TEST_F(WindowTest, TheWindowShowsTheProgramsIcon) {
    const render::Picture& icon = static_cast<platform::HeadlessWindow&>(window.form.window()).icon();
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);
    // Its corners are transparent (the key colour turned into the platform's transparency), its
    // middle is drawn, and it is more than one colour.
    EXPECT_EQ(render::GetPixel(icon, 0, 0), 0xFF000000u);
    EXPECT_EQ(render::GetPixel(icon, 31, 31), 0xFF000000u);
    EXPECT_NE(render::GetPixel(icon, 16, 16), 0xFF000000u);
    EXPECT_NE(render::GetPixel(icon, 16, 16), render::GetPixel(icon, 4, 28));
}

TEST_F(WindowTest, RebuildListsNamesThePartsAndColoursTheActions) {
    WriteDefinition("lists.ini", ChainDefinition(3,
                                                 "part.anim[idle]\n1, 0, 4\n)\n"
                                                 "part.anim[wave]\n1, 0, 4\nscan = 0, 4, 0\n)\n"
                                                 "part.anim[jump]\n1, 0, 4\nscannum = 7\nscan = 0, 4, 0\n)\n"));
    Load("lists.ini");
    ASSERT_FALSE(view().EngineHalted);
    EXPECT_EQ(window.parts().Check1(0).Caption(), "01 p1");
    EXPECT_EQ(window.parts().Check1(2).Caption(), "03 p3");
    ASSERT_EQ(window.actions().List1().ListMax(), 3);
    const auto& items = window.actions().List1().items();
    EXPECT_EQ(items[0].text, "(default)");
    EXPECT_EQ(items[1].text, "idle");
    EXPECT_EQ(items[1].foreColor, -1);
    EXPECT_EQ(items[2].text, "wave");
    EXPECT_EQ(items[2].foreColor, widgets::SysColor(platform::syscolor::kHighlight));
    EXPECT_EQ(items[3].text, "(7) jump");
    EXPECT_EQ(items[3].foreColor, widgets::RgbValue(200, 0, 0));
    EXPECT_EQ(items[3].backColor1, widgets::RgbValue(255, 200, 0));
}

TEST_F(WindowTest, AShorterCharacterHidesTheSpareButtonsAndKeepsTheirValues) {
    WriteDefinition("five.ini", ChainDefinition(5));
    WriteDefinition("three.ini", ChainDefinition(3));
    Load("five.ini");
    ASSERT_EQ(window.parts().Check1Count(), 5u);
    Click(window.parts().Check1(3));
    EXPECT_FALSE(model().Pose[4].visible);

    Load("three.ini");
    EXPECT_TRUE(window.parts().Check1(2).Visible());
    EXPECT_FALSE(window.parts().Check1(3).Visible());
    EXPECT_FALSE(window.parts().Check1(4).Visible());

    Load("five.ini");
    EXPECT_EQ(window.parts().Check1(3).Value(), widgets::CheckValue::Off);
    EXPECT_FALSE(model().Pose[4].visible);
    EXPECT_TRUE(model().Pose[5].visible);
}

TEST_F(WindowTest, AnAnimationTheNewCharacterLacksIsKeptAndShowsTheDefinedPose) {
    WriteDefinition("one.ini", ChainDefinition(2, "part.anim[only]\n1, 10, 4, 1\n)\n"));
    Load("20.ini");
    ClickRow(6);
    ASSERT_EQ(model().CurrentAnim, 5);

    Load("one.ini");
    EXPECT_FALSE(view().EngineHalted);
    EXPECT_EQ(model().CurrentAnim, 5);
    EXPECT_EQ(window.actions().List1().ListIndex(), 0);
    Frames(3);
    EXPECT_EQ(model().Pose[1].rotAccum, 0.0f);  // the defined pose, not the animation's turn

    // The earlier character loaded again plays that animation again.
    Load("20.ini");
    EXPECT_EQ(model().CurrentAnim, 5);
    EXPECT_EQ(window.actions().List1().ListIndex(), 6);
    Load("one.ini");

    // A load that has the animation keeps it.
    ClickRow(1);
    Load("one.ini");
    EXPECT_EQ(model().CurrentAnim, 0);
    EXPECT_EQ(window.actions().List1().ListIndex(), 1);
}

TEST_F(WindowTest, FortyNinePartsScrollAndEveryButtonCanBeReached) {
    WriteDefinition("many.ini", ChainDefinition(49));
    Load("many.ini");
    ASSERT_EQ(window.parts().Check1Count(), 49u);
    EXPECT_TRUE(window.parts().PartDown().Visible());
    EXPECT_FALSE(window.parts().PartUp().Enabled());
    const int clientHeight = window.form.window().ClientHeight();
    const auto checkShownButtons = [&] {
        for (std::size_t i = 0; i < window.parts().Check1Count(); ++i) {
            const PartCheckButton& check = window.parts().Check1(i);
            if (check.Visible()) {
                EXPECT_LE(check.AbsoluteTop() + check.height(), window.parts().PartDown().AbsoluteTop());
            }
        }
    };
    checkShownButtons();
    EXPECT_FALSE(window.parts().Check1(48).Visible());

    for (int i = 0; i < 10 && !window.parts().Check1(48).Visible(); ++i) Click(window.parts().PartDown());
    ASSERT_TRUE(window.parts().Check1(48).Visible());
    checkShownButtons();
    EXPECT_FALSE(window.parts().PartDown().Enabled());
    Click(window.parts().Check1(48));
    EXPECT_FALSE(model().Pose[49].visible);

    // The wheel scrolls back up.
    platform::Event wheel;
    wheel.type = platform::EventType::MouseWheel;
    wheel.windowId = window.form.window().Id();
    wheel.x = window.parts().Check1(48).AbsoluteLeft() + 5;
    wheel.y = window.parts().Check1(48).AbsoluteTop() + 5;
    wheel.wheelDelta = 20 * platform::kWheelNotch;
    platform.Post(wheel);
    window.Pump();
    EXPECT_EQ(window.parts().partScroll(), 0);
    EXPECT_TRUE(window.parts().Check1(0).Visible());

    // A window tall enough for every row needs no scrolling.
    window.form.window().Resize(window.form.window().ClientWidth(), clientHeight + 49 * kPartPitch);
    window.Pump();
    EXPECT_FALSE(window.parts().PartDown().Visible());
    EXPECT_TRUE(window.parts().Check1(48).Visible());
}

TEST_F(WindowTest, TheActionListGrowsAndShrinksWithTheWindow) {
    const auto bottomGap = [this] {
        return window.form.window().ClientHeight() - (window.actions().List1().AbsoluteTop() + window.actions().List1().height());
    };
    const int gap = bottomGap();
    const int top = window.actions().List1().AbsoluteTop();
    EXPECT_GE(gap, 0);
    for (const int height : {600, 300, kMainHeight}) {
        window.form.window().Resize(window.form.window().ClientWidth(), height);
        window.Pump();
        EXPECT_EQ(bottomGap(), gap) << height;
        EXPECT_EQ(window.actions().List1().AbsoluteTop(), top) << height;
    }
}

TEST_F(WindowTest, ThePanelsShareTheDesignsIndicesEachOnce) {
    // Every index of the design's control arrays belongs to exactly one panel, so a key or a test
    // that names a control by its index reaches the one control; a panel asked for an index it does
    // not own raises error 9 instead of reaching past its controls. Switch 9 is none: its place in
    // the "MUGEN SFF" group holds the frame format choice.
    const struct {
        ControlRow::Kind kind;
        int count;
    } arrays[] = {{ControlRow::Kind::Frame, 10},
                  {ControlRow::Kind::Command, 6},
                  {ControlRow::Kind::Switch, 13},
                  {ControlRow::Kind::Slider, 9}};
    for (const auto& array : arrays) {
        std::vector<int> owners(static_cast<std::size_t>(array.count), 0);
        for (Panel* panel : Panels()) {
            for (int k = 0; k < array.count; ++k) {
                try {
                    switch (array.kind) {
                        case ControlRow::Kind::Frame: panel->AXFrame(k); break;
                        case ControlRow::Kind::Command: panel->Command1(k); break;
                        case ControlRow::Kind::Switch: panel->C2(k); break;
                        default: panel->PicScr1(k); break;
                    }
                    ++owners[static_cast<std::size_t>(k)];
                } catch (const Error& e) {
                    EXPECT_EQ(e.number(), kErrIndexOutOfRange);
                }
            }
        }
        std::vector<int> expected(static_cast<std::size_t>(array.count), 1);
        if (array.kind == ControlRow::Kind::Switch) expected[9] = 0;
        EXPECT_EQ(owners, expected) << static_cast<int>(array.kind);
    }
}

TEST_F(WindowTest, EveryControlAnswersThePointerWhereItIsDrawn) {
    // Hovering the middle of each control that takes the pointer shows it hovered, so no control of
    // the layout lies under another or outside its frame; the controls shown by a load included.
    const auto hoverEach = [this] {
        std::vector<widgets::Control*> controls;
        for (widgets::Button* b : AllCommands()) {
            if (b->Enabled() && b->Visible()) controls.push_back(b);
        }
        for (widgets::CheckButton* c : AllSwitches()) {
            if (!IsLocked(c->Value()) && c->Visible()) controls.push_back(c);
        }
        for (widgets::ScrollH* s : AllSliders()) controls.push_back(s);
        if (window.sff().FormatChoice().Visible()) controls.push_back(&window.sff().FormatChoice());
        for (widgets::Control* control : controls) {
            MoveOver(*control, control->width() / 2, control->height() / 2);
            widgets::Look look = widgets::Look::Normal;
            if (auto* b = dynamic_cast<widgets::Button*>(control)) look = b->look();
            if (auto* c = dynamic_cast<widgets::CheckButton*>(control)) look = c->look();
            if (auto* s = dynamic_cast<widgets::ScrollH*>(control)) look = s->look();
            if (auto* o = dynamic_cast<widgets::OptionButtons*>(control)) look = o->look();
            EXPECT_EQ(look, widgets::Look::Hover) << control->AbsoluteLeft() << "," << control->AbsoluteTop();
        }
        return controls.size();
    };
    // "Reload on change", "Onion" and "Boxes" among the switches, Edit among the buttons.
    EXPECT_EQ(hoverEach(), 4u + 9u + 9u);
    Load("20.ini");  // Write, Auto Scan and the "MUGEN SFF" group with its list switch, frame format and Build SFF
    EXPECT_EQ(hoverEach(), 6u + 11u + 9u + 1u);
}

TEST_F(WindowTest, AFramePresentsOnlyWhatChangedInThePreview) {
    auto* shown = platform.FindWindow(window.form.window().Id());
    Frames(2);
    int presents = shown->presentCount();
    Frames(1);  // nothing loaded: the test face draws the new frame number as the old one
    EXPECT_EQ(shown->presentCount(), presents);

    Load("20.ini");
    ClickRow(2);
    Post(window.form, platform::EventType::MouseMove, 142, 460);
    Frames(4);
    presents = shown->presentCount();
    Frames(1);
    EXPECT_EQ(shown->presentCount(), presents + 1);
    const platform::Rect preview{window.viewer().P1().AbsoluteLeft(), window.viewer().P1().AbsoluteTop(), window.viewer().P1().width(),
                                 window.viewer().P1().height()};
    ASSERT_FALSE(shown->presentedRects().empty());
    for (const platform::Rect& r : shown->presentedRects()) {
        EXPECT_TRUE(r.x >= preview.x && r.y >= preview.y && r.x + r.width <= preview.x + preview.width &&
                    r.y + r.height <= preview.y + preview.height)
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_EQ(shown->presented().pixels(), window.form.canvas().pixels());
}

TEST_F(WindowTest, BetweenFramesTheLoopSleepsUntilTheFrameOrTheNextTimer) {
    Load("20.ini");
    // Over no control, after the load button's click: no timer of a control runs.
    Post(window.form, platform::EventType::MouseMove, 142, 460);
    Frames(5);
    EXPECT_EQ(window.toolkit.MillisecondsToNextTimer(), -1);
    const std::uint32_t frame = platform.TickCount();
    EXPECT_FALSE(loop.RunPass());
    EXPECT_EQ(platform.TickCount() - frame, 15u);  // one wait, until the frame is due
    EXPECT_TRUE(loop.RunPass());
    // Over the action list its leave timer, due every millisecond, cuts the wait short.
    MoveOver(window.actions().List1(), 20, 20);
    Frames(1);
    const std::uint32_t hovered = platform.TickCount();
    EXPECT_FALSE(loop.RunPass());
    EXPECT_EQ(platform.TickCount() - hovered, 1u);
}

TEST_F(WindowTest, TheWindowGrowsToShowTheWholePartImage) {
    Load("20.ini");
    window.Pump();
    EXPECT_EQ(window.partImage().Pic_Ori().width(), 256);
    EXPECT_GE(window.form.window().ClientWidth(), 464 + 256);
}

TEST_F(WindowTest, APartImageWiderThanTheScreenIsDrawnOnlyAsFarAsTheWindowShowsIt) {
    // 5000 x 40 pixels, index (x + 3y) mod 7 in colours of their own; the screen 1200 x 700.
    constexpr int kWide = 5000;
    constexpr int kTall = 40;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(kWide) * kTall);
    for (int y = 0; y < kTall; ++y) {
        for (int x = 0; x < kWide; ++x) indices[static_cast<std::size_t>(y) * kWide + x] = static_cast<std::uint8_t>((x + 3 * y) % 7);
    }
    formats::Palette palette{};
    for (int i = 0; i < 7; ++i) palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(30 * i), 200, static_cast<std::uint8_t>(255 - 30 * i), 0};
    std::ofstream(folder.path() / "chars" / "wide.bmp", std::ios::binary) << formats::EncodeBmp8(kWide, kTall, indices, palette);
    WriteDefinition("wide.ini", "part.res[0] = wide.bmp\npart.max[0] = 1\npart.name[1] = a\npart.layer[1] = 1\n");
    platform.SetDisplay({96, 1200, 700});
    Load("wide.ini");
    window.Pump();

    const PartImagePane& pane = window.partImage().Pic_Ori();
    EXPECT_EQ(pane.ExtentWidth(), kWide);
    EXPECT_EQ(window.form.window().ClientWidth(), 1200);  // grown as far as the screen allows
    EXPECT_EQ(pane.width(), 1200 - kPartImageLeft);        // no wider than the window can show
    EXPECT_EQ(pane.height(), kTall);
    const render::Picture& canvas = window.form.canvas();
    // Away from the part's mark at the image's corner.
    for (int y = 6; y < kTall; y += 3) {
        for (int x = 6; x < 1200 - pane.AbsoluteLeft(); x += 11) {
            const formats::PaletteEntry& e = palette[indices[static_cast<std::size_t>(y) * kWide + x]];
            const render::Color colour = e.red | e.green << 8 | e.blue << 16;
            ASSERT_EQ(canvas.Row(pane.AbsoluteTop() + y)[pane.AbsoluteLeft() + x], colour) << x << "," << y;
        }
    }

    Load("20.ini");
    EXPECT_EQ(window.partImage().Pic_Ori().width(), 256);
    EXPECT_EQ(window.partImage().Pic_Ori().ExtentWidth(), 256);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheLoopAndShutdownUnloadsEveryWindow) {
    Click(window.data().Command1(kCommandBrowse));
    window.engine.Report(1020, "Infinity loop detected");
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.picker(), nullptr);  // the report closed the picker
    Click(window.data().Command1(kCommandBrowse));
    EXPECT_EQ(window.picker(), nullptr);  // the main window is locked while the box shows

    Post(window.form, platform::EventType::CloseRequested, 0, 0);
    EXPECT_TRUE(view().QuitRequested);
    EXPECT_FALSE(window.form.window().Visible());
    loop.Run();  // returns at once
    window.Shutdown();
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_EQ(window.picker(), nullptr);
}

TEST_F(WindowTest, AMinimisedWindowComposesOnlyTheFramesAutoScanWritesAndShowsTheCurrentOneWhenBack) {
    auto* shown = platform.FindWindow(window.form.window().Id());
    Load("20.ini");
    const auto scan = [&](bool minimised) {
        std::filesystem::remove_all(folder.path() / "pic");
        std::filesystem::create_directory(folder.path() / "pic");
        // As a user writes an animation's frames: loaded afresh, Auto Scan on, the animation chosen.
        Load("20.ini");
        ClickRow(0);
        Click(window.output().C2(kSwitchAutoScan));
        ClickRow(2);
        Post(window.form, platform::EventType::MouseMove, 142, 460);
        shown->SetMinimised(minimised);
        Frames(200);
        Click(window.output().C2(kSwitchAutoScan));
        return testing::FilesIn(folder.path() / "pic");
    };
    const auto whileShown = scan(false);
    const auto whileMinimised = scan(true);
    ASSERT_GT(whileShown.size(), 1u);
    EXPECT_EQ(whileMinimised, whileShown);

    // Between written frames nothing is composed or presented, though the pose moves on.
    const int presents = shown->presentCount();
    const std::int32_t frame = model().AnimFrame;
    const std::vector<render::Color> preview(window.engine.pictures().P0.pixels().begin(), window.engine.pictures().P0.pixels().end());
    // The minimised window runs its frames in batches: time passes until eight more have run.
    for (int i = 0; i < 40 && model().AnimFrame < frame + 8; ++i) Frames(1);
    const std::int32_t posed = model().AnimFrame;
    EXPECT_GE(posed, frame + 8);
    EXPECT_EQ(shown->presentCount(), presents);
    EXPECT_TRUE(std::equal(preview.begin(), preview.end(), window.engine.pictures().P0.pixels().begin()));

    // Back, the first pass shows the pose the engine holds, before the next frame is due.
    shown->SetMinimised(false);
    EXPECT_FALSE(loop.RunPass());
    EXPECT_EQ(model().AnimFrame, posed);
    EXPECT_FALSE(std::equal(preview.begin(), preview.end(), window.engine.pictures().P0.pixels().begin()));
    EXPECT_GT(shown->presentCount(), presents);
    EXPECT_EQ(shown->presented().pixels(), window.form.canvas().pixels());
    const render::Picture& p0 = window.engine.pictures().P0;
    // Above the timeline readout's band, which the preview draws over the frame.
    for (int y = 0; y < p0.height() - kTimelineGap - kTimelineHeight; y += 7) {
        for (int x = 0; x < p0.width(); x += 5) {
            ASSERT_EQ(window.form.canvas().Row(window.viewer().P1().AbsoluteTop() + y)[window.viewer().P1().AbsoluteLeft() + x], p0.Row(y)[x]) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tev::app

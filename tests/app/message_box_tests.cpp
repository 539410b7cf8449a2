/*
 * Tests of the modal box that the engine's reports and the window's own messages open over the
 * main window. MessageBoxTest adds two helpers. Report raises a report through the engine, pumps
 * once and returns the open box. Shown reads the pixels the headless platform last presented for
 * that box. The tests then drive the box with posted keys, clicks and close requests, and check
 * the main window's enabled state, which window holds the keyboard, the switches a report locks
 * and unlocks, and what the box draws.
 */
#include "window_fixture.h"

#include "render/raster.h"

namespace tev::app {
namespace {

using testing::WindowTest;

class MessageBoxTest : public WindowTest {
protected:
    // Pumps once after the report, then throws when no box is open, so a test that expects a box
    // stops here instead of going on through a null pointer.
    MessageBox& Report(std::int32_t number, const std::string& line1, const std::string& line2) {
        window.engine.Report(number, line1, line2);
        window.Pump();
        MessageBox* box = window.messageBox();
        if (box == nullptr) throw std::runtime_error("no message box");
        return *box;
    }
    // The cast holds only because the fixture runs on the headless platform; the presented picture
    // is what reached the screen, not the box's canvas.
    const render::Picture& Shown(MessageBox& box) {
        return static_cast<platform::HeadlessWindow&>(box.form.window()).presented();
    }
};

TEST_F(MessageBoxTest, TheBoxIsAModalDialogThatEnterAndEscContinue) {
    const std::uint32_t mainId = window.form.window().Id();
    // Posts a key down and a key up to the box's window, not the main one, and pumps once so both
    // are handled.
    const auto key = [this](MessageBox& box, int code) {
        for (const auto type : {platform::EventType::KeyDown, platform::EventType::KeyUp}) {
            platform::Event e;
            e.type = type;
            e.windowId = box.form.window().Id();
            e.key = code;
            platform.Post(e);
        }
        window.Pump();
    };
    // Each round opens a fresh box, so Enter and Esc are each checked on their own.
    for (const int code : {platform::keys::kEnter, platform::keys::kEscape}) {
        MessageBox& box = Report(1020, "Infinity loop detected", "");
        EXPECT_EQ(static_cast<platform::HeadlessWindow&>(box.form.window()).owner(), &window.form.window());
        EXPECT_FALSE(window.form.window().Enabled());
        EXPECT_EQ(platform.keyboardWindow(), box.form.window().Id());
        // A window manager that activates the main window meanwhile sees the keyboard sent back.
        window.form.window().Activate();
        window.Pump();
        EXPECT_EQ(platform.keyboardWindow(), box.form.window().Id());
        key(box, code);
        EXPECT_EQ(window.messageBox(), nullptr) << code;
        EXPECT_TRUE(window.form.window().Enabled()) << code;
        EXPECT_EQ(platform.keyboardWindow(), mainId) << code;
    }
    // Enter on a button reached with Tab presses that button: the second one is quit.
    MessageBox& box = Report(1020, "Infinity loop detected", "");
    key(box, platform::keys::kTab);
    key(box, platform::keys::kTab);
    key(box, platform::keys::kEnter);
    EXPECT_TRUE(view().QuitRequested);
}

// Pause, SpeedUp and the SFF list are all switched on first, so the test sees what the report does
// to each of them.
TEST_F(MessageBoxTest, AReportLocksPlaybackAndOutputUntilTheNextLoad) {
    Load("20.ini");
    Click(*window.C2[kSwitchPause]);  // Pause on
    Click(*window.C2[kSwitchSpeedUp]);  // SpeedUp on
    Click(*window.C2[kSwitchSffList]);  // list on
    ASSERT_TRUE(view().Paused);

    MessageBox& box = Report(1020, "Infinity loop detected", "");
    EXPECT_EQ(box.form.window().Visible(), true);
    EXPECT_EQ(static_cast<platform::HeadlessWindow&>(box.form.window()).title(), "tev");
    EXPECT_FALSE(window.form.window().Enabled());
    // While locked, a switch's shown value and the engine's state can differ: Pause shows
    // OnLocked, yet Paused is false further down.
    EXPECT_EQ(window.C2[kSwitchSpeedUp]->Value(), widgets::CheckValue::OffLocked);
    EXPECT_EQ(window.C2[kSwitchPause]->Value(), widgets::CheckValue::OnLocked);
    EXPECT_EQ(window.C2[kSwitchAutoScan]->Value(), widgets::CheckValue::OffLocked);
    // The list switch is turned plain Off rather than locked, and the list and its frame go with
    // it.
    EXPECT_EQ(window.C2[kSwitchSffList]->Value(), widgets::CheckValue::Off);
    EXPECT_FALSE(window.engine.ListOn());
    EXPECT_FALSE(window.AXFrame[kFrameSffList]->Visible());
    EXPECT_FALSE(window.Command1[kCommandWriteFrames]->Enabled());
    EXPECT_FALSE(window.Command1[kCommandStep]->Enabled());
    EXPECT_FALSE(view().Paused);
    EXPECT_EQ(view().FrameDelay, 0.0f);

    Click(*box.Command1[MessageBox::kContinue]);  // continue
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_TRUE(window.form.window().Enabled());
    // Playback runs, but the locked switches stay locked until a load succeeds.
    const std::int32_t frame = model().AnimFrame;
    // Exactly two frames advance the animation by two, which shows playback runs after Continue
    // even though Pause was on before the report.
    Frames(2);
    EXPECT_EQ(model().AnimFrame, frame + 2);
    // A click on a locked switch leaves it as it was.
    Click(*window.C2[kSwitchPause]);
    EXPECT_EQ(window.C2[kSwitchPause]->Value(), widgets::CheckValue::OnLocked);

    // A successful load ends the lock. Pause gets back its value from before the report, while
    // SpeedUp, which was on before, comes back off.
    Load("20.ini");
    EXPECT_EQ(window.C2[kSwitchPause]->Value(), widgets::CheckValue::On);
    EXPECT_TRUE(view().Paused);
    EXPECT_TRUE(window.Command1[kCommandStep]->Enabled());
    EXPECT_EQ(window.C2[kSwitchAutoScan]->Value(), widgets::CheckValue::Off);
    EXPECT_EQ(window.C2[kSwitchSpeedUp]->Value(), widgets::CheckValue::Off);
}

TEST_F(MessageBoxTest, TheOutputStepDoesNotUnlockWriteFramesAfterAFailedWrite) {
    Load("20.ini");
    std::filesystem::remove_all(folder.path() / "pic");
    // A plain file where the output folder belongs makes the frame write fail with kErrFileWrite.
    std::ofstream(folder.path() / "pic") << "a file where the folder should be";
    Click(*window.Command1[kCommandWriteFrames]);
    // One frame lets the write run and report.
    Frames(1);
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), kErrFileWrite);
    EXPECT_FALSE(window.Command1[kCommandWriteFrames]->Enabled());
}

// For kErrFileNotFound the caller's second line is replaced by the hint at the chars folder; the
// 1020 report below keeps its own.
TEST_F(MessageBoxTest, FileErrorsGetTheHintOthersKeepTheirSecondLine) {
    MessageBox& box = Report(kErrFileNotFound, "File not found: chars/x.ini", "whatever the caller said");
    EXPECT_EQ(box.lines()[0], "File not found: chars/x.ini");
    EXPECT_EQ(box.lines()[1], "ensure data exists in \"chars\"");
    Click(*box.Command1[MessageBox::kContinue]);

    MessageBox& second = Report(1020, "Infinity loop detected", "part 3");
    EXPECT_EQ(second.number(), 1020);
    EXPECT_EQ(second.lines()[1], "part 3");
}

// While a box shows, a later report changes nothing: the first box keeps its number and its lines.
TEST_F(MessageBoxTest, ASecondReportOnlyBringsTheBoxToTheFront) {
    MessageBox& box = Report(1030, "Parent Index out of range", "");
    Report(1020, "Infinity loop detected", "");
    EXPECT_EQ(window.messageBox(), &box);
    EXPECT_EQ(box.number(), 1030);
    EXPECT_EQ(box.lines()[0], "Parent Index out of range");
}

TEST_F(MessageBoxTest, ClosingByTheFrameActsAsContinue) {
    MessageBox& box = Report(6, "Overflow", "");
    // The close request goes to the box's form, and it closes the box without asking to quit.
    Post(box.form, platform::EventType::CloseRequested, 0, 0);
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_TRUE(window.form.window().Enabled());
    EXPECT_FALSE(view().QuitRequested);
}

TEST_F(MessageBoxTest, QuitEndsTheProgram) {
    MessageBox& box = Report(6, "Overflow", "");
    Click(*box.Command1[MessageBox::kQuit]);
    EXPECT_TRUE(view().QuitRequested);
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_FALSE(window.form.window().Visible());
}

TEST_F(MessageBoxTest, DrawsThePanelTheRedTitleAndTheSign) {
    MessageBox& box = Report(53, "File not found", "");
    window.Pump();
    const render::Picture& shown = Shown(box);
    ASSERT_EQ(shown.width(), MessageBox::kWidth);
    const int p = box.panelHeight();
    EXPECT_EQ(p, 71);
    // The headless face draws each character as a block from one row below the top of its cell.
    const int y0 = (p - 30) / 2;
    const int titleTop = y0 - 13 / 2;
    EXPECT_EQ(render::GetPixel(shown, p + 5 + 1, titleTop + 3), 0x0000FFu);
    EXPECT_NE(render::GetPixel(shown, p + 5 + 1, titleTop + 15 + 3), 0x0000FFu);
    // The sign's yellow inside and the panel's edge line.
    const render::Color sign = render::GetPixel(shown, (p - 32) / 2 + 8, (p - 32) / 2 + 26);
    EXPECT_EQ(sign & 0xFFu, 0xFFu);
    EXPECT_GT((sign >> 8) & 0xFFu, 150u);
    EXPECT_LT(sign >> 16, 60u);
    EXPECT_EQ(render::GetPixel(shown, (p - 32) / 2 + 16, (p - 32) / 2 + 24), render::Rgb(20, 20, 20));
    // Rows p and p - 1 differ at the left, which marks the panel's lower edge.
    EXPECT_NE(render::GetPixel(shown, 2, p), render::GetPixel(shown, 2, p - 1));
}

TEST_F(MessageBoxTest, OnlyAReportLocksTheMainWindowAndItTakesThePlaceOfAnyOtherMessage) {
    // Both kinds lock the main window, but only a failure shows Quit and draws the red title;
    // neither turns the SFF list off.
    for (const MessageKind kind : {MessageKind::Notice, MessageKind::Failure}) {
        Load("20.ini");
        Click(*window.C2[kSwitchSffList]);
        window.ShowMessage({kind, kErrFileNotFound, "Build SFF", {"File not found: pic/_20.txt", "Nothing was written"}});
        window.Pump();
        MessageBox* box = window.messageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(window.form.window().Enabled());
        EXPECT_EQ(box->lines()[1], "Nothing was written");  // no hint at the chars folder
        EXPECT_EQ(box->Command1[MessageBox::kQuit]->Visible(), kind == MessageKind::Failure);
        EXPECT_TRUE(window.engine.ListOn());
        EXPECT_TRUE(window.AXFrame[kFrameSffList]->Visible());
        // A notice's title is not the red error title.
        const int p = box->panelHeight();
        const bool red = render::GetPixel(Shown(*box), p + 5 + 1, (p - 30) / 2 - 13 / 2 + 3) == 0x0000FFu;
        EXPECT_EQ(red, kind == MessageKind::Failure);

        // A report then takes the place of the open message and turns the list off, as the report
        // in the earlier test did.
        MessageBox& report = Report(kErrFileWrite, "Cannot write pic/20_stand_0000.bmp", "");
        EXPECT_EQ(report.kind(), MessageKind::Report);
        EXPECT_FALSE(window.engine.ListOn());
        EXPECT_FALSE(window.AXFrame[kFrameSffList]->Visible());
        Click(*report.Command1[MessageBox::kContinue]);
    }
}

TEST_F(MessageBoxTest, ALongLineWidensTheBox) {
    MessageBox& box = Report(75, std::string(80, 'x'), "");
    window.Pump();
    EXPECT_GT(box.form.window().ClientWidth(), MessageBox::kWidth);
    // An 80-character line at 6 pixels per character, after the panel and a 5-pixel gap, needs at
    // least 71 + 5 + 480 = 556 pixels.
    EXPECT_GE(box.form.window().ClientWidth(), box.panelHeight() + 5 + 80 * 6);
}

TEST_F(MessageBoxTest, TheWarningSoundComesFromTheSystemMediaFolder) {
    const std::filesystem::path media = folder.path() / "windows" / "media";
    std::filesystem::create_directories(media);
    // WINDIR is pointed at the scratch folder, so the sound is looked for in its windows/media
    // folder.
    platform.SetEnvironment("WINDIR", (folder.path() / "windows").string());

    std::ofstream(media / "chord.wav") << "RIFF";
    Click(*Report(6, "Overflow", "").Command1[MessageBox::kContinue]);
    ASSERT_EQ(platform.playedSounds().size(), 1u);
    EXPECT_EQ(std::filesystem::path(platform.playedSounds()[0]).filename(), "chord.wav");

    // Once "Windows Exclamation.wav" is there as well, it is played instead of chord.wav.
    std::ofstream(media / "Windows Exclamation.wav") << "RIFF";
    Click(*Report(6, "Overflow", "").Command1[MessageBox::kContinue]);
    ASSERT_EQ(platform.playedSounds().size(), 2u);
    EXPECT_EQ(std::filesystem::path(platform.playedSounds()[1]).filename(), "Windows Exclamation.wav");

    // With neither file present, no sound is played.
    std::filesystem::remove_all(media);
    Report(6, "Overflow", "");
    EXPECT_EQ(platform.playedSounds().size(), 2u);
}

}  // namespace
}  // namespace tev::app

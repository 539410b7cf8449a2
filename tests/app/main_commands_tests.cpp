/*
 * Drives the main window through its test fixture, with simulated clicks, keys, slider changes and
 * dialogs, and checks the view and model flags, button states, status text, message boxes and
 * files written under the temporary folder. Most tests call Load first, because a successful load
 * is what unlocks the controls. Frames(n) advances the preview, so effects tied to animation,
 * output or rotation can be seen after a set number of frames. ScopedEnvironment swaps
 * editor-related environment variables around each picker case so that the Edit button can run a
 * small shell script as the editor. The last test checks the warning list that a load with
 * recoverable problems fills.
 */
#include "window_fixture.h"

#include "app/definition_picker.h"
#include "render/raster.h"
#include "base/files.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace tev::app {
namespace {

using testing::ChainDefinition;
using testing::WindowTest;

// After a good load, Step stays disabled because it is only offered while paused. List row 1 maps
// to animation 0, since row 0 stands for animation -1 (see TheActionListSelectsTheAnimation), and
// five frames advance AnimFrame from 0 to 5.
TEST_F(WindowTest, ALoadUnlocksTheControlsAndPlays) {
    Load("20.ini");
    EXPECT_FALSE(view().EngineHalted);
    EXPECT_TRUE(window.Command1[kCommandLoad]->Enabled());
    EXPECT_TRUE(window.Command1[kCommandWriteFrames]->Enabled());
    EXPECT_FALSE(window.Command1[kCommandStep]->Enabled());
    EXPECT_EQ(window.C2[kSwitchAutoScan]->Value(), widgets::CheckValue::Off);
    EXPECT_TRUE(window.AXFrame[kFrameSffList]->Visible());  // the sample names an axis part
    EXPECT_EQ(model().CurrentAnim, 0);
    EXPECT_EQ(window.List1->ListIndex(), 1);
    Frames(5);
    EXPECT_EQ(model().AnimFrame, 5);
}

// Each click flips one flag. 256 colors starts on, so one click turns it off. The true-colour
// switch is locked, so a click leaves it OnLocked, and a second click on Rotate clears ShowRotate
// again.
TEST_F(WindowTest, TheSwitchesSetTheirFlags) {
    Load("20.ini");
    Click(*window.C2[kSwitchMask]);
    EXPECT_TRUE(view().ShowMask);
    Click(*window.C2[kSwitchRotate]);
    EXPECT_TRUE(view().ShowRotate);
    Click(*window.C2[kSwitch256Colors]);
    EXPECT_FALSE(view().Use256Colors);
    Click(*window.C2[kSwitchSystemPalette]);
    EXPECT_TRUE(view().UseSystemPalette);
    Click(*window.C2[kSwitchTrueColor]);  // the depth indicator is locked
    EXPECT_EQ(window.C2[kSwitchTrueColor]->Value(), widgets::CheckValue::OnLocked);
    Click(*window.C2[kSwitchRotate]);
    EXPECT_FALSE(view().ShowRotate);
}

TEST_F(WindowTest, TheOnionSwitchAndItsSliderSetTheFramesEitherSide) {
    Load("20.ini");
    widgets::ScrollH& slider = *window.PicScr1[kSliderOnionFrames];
    EXPECT_EQ(window.engine.OnionFrames(), 0);
    // Clicking 3 pixels in from the right edge hits the right arrow and moves the slider to 3. The
    // engine keeps 0 onion frames because the switch is off: the slider value is only applied once
    // the switch turns on.
    ClickAt(slider, slider.width() - 3, slider.height() / 2);  // its right arrow, while the switch is off
    EXPECT_EQ(slider.Value(), 3);
    EXPECT_EQ(window.engine.OnionFrames(), 0);
    Click(*window.C2[kSwitchOnion]);
    EXPECT_EQ(window.engine.OnionFrames(), 3);
    EXPECT_EQ(window.Status->text(), "onion skin: 3 frames before and after (earlier blue, later orange)");
    // Four more right clicks go past the top and clamp at kOnionFramesMax. Six left clicks then
    // stop at 1, not 0, so at least one frame is shown while the switch is on.
    for (int i = 0; i < 4; ++i) ClickAt(slider, slider.width() - 3, slider.height() / 2);
    EXPECT_EQ(window.engine.OnionFrames(), kOnionFramesMax);
    for (int i = 0; i < 6; ++i) ClickAt(slider, 2, slider.height() / 2);
    EXPECT_EQ(window.engine.OnionFrames(), 1);
    Click(*window.C2[kSwitchOnion]);
    EXPECT_EQ(window.engine.OnionFrames(), 0);
    EXPECT_EQ(window.Status->text(), "onion skin off");
    bool listed = false;
    // Ors over every help line, so the test passes if any line pairs the O key with "Onion skin".
    for (const auto& line : KeyHelpLines()) listed = listed || line == HelpPanel::Line{"O", "Onion skin"};
    EXPECT_TRUE(listed);
}

// Frames rendered while paused must not advance the animation. One Step click followed by three
// frames advances it by exactly one, and Paused stays set.
TEST_F(WindowTest, PauseAndSingleStepRunExactlyOneFrame) {
    Load("20.ini");
    Frames(2);
    Click(*window.C2[kSwitchPause]);
    EXPECT_TRUE(view().Paused);
    ASSERT_TRUE(window.Command1[kCommandStep]->Enabled());
    Frames(3);
    const std::int32_t frame = model().AnimFrame;
    Click(*window.Command1[kCommandStep]);
    Frames(3);
    EXPECT_EQ(model().AnimFrame, frame + 1);
    EXPECT_TRUE(view().Paused);
    Click(*window.C2[kSwitchPause]);
    EXPECT_FALSE(view().Paused);
    EXPECT_FALSE(window.Command1[kCommandStep]->Enabled());
}

TEST_F(WindowTest, AutoScanAndSpeedUpSteerTheirControls) {
    Load("20.ini");
    // Turning auto scan on disables Write Frames, and turning it off enables it again.
    Click(*window.C2[kSwitchAutoScan]);
    EXPECT_TRUE(view().AutoScan);
    EXPECT_FALSE(window.Command1[kCommandWriteFrames]->Enabled());
    Click(*window.C2[kSwitchAutoScan]);
    EXPECT_TRUE(window.Command1[kCommandWriteFrames]->Enabled());

    // SpeedUp replaces the delay with -15 and hides the delay slider.
    Click(*window.C2[kSwitchSpeedUp]);
    EXPECT_EQ(view().FrameDelay, -15.0f);
    EXPECT_FALSE(window.PicScr1[kSliderFrameDelay]->Visible());
    // The slider is changed while hidden, so the delay read back when SpeedUp turns off must come
    // from the slider.
    window.PicScr1[kSliderFrameDelay]->SetValue(40);
    Click(*window.C2[kSwitchSpeedUp]);
    EXPECT_EQ(view().FrameDelay, 40.0f);  // from the slider, not from before SpeedUp
    EXPECT_TRUE(window.PicScr1[kSliderFrameDelay]->Visible());
}

// The button disables itself and raises OutputRequested. The next frame writes one bitmap,
// pic/20_stand_s001.bmp, then clears the request and enables the button again.
TEST_F(WindowTest, WriteFramesWritesOneFrameAndComesBack) {
    Load("20.ini");
    Frames(1);
    Click(*window.Command1[kCommandWriteFrames]);
    EXPECT_FALSE(window.Command1[kCommandWriteFrames]->Enabled());
    EXPECT_TRUE(view().OutputRequested);
    Frames(1);
    EXPECT_FALSE(view().OutputRequested);
    EXPECT_TRUE(window.Command1[kCommandWriteFrames]->Enabled());
    EXPECT_EQ(window.engine.FramesWritten(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "pic" / "20_stand_s001.bmp"));
}

TEST_F(WindowTest, AListThatCannotBeCreatedIsReportedAndStaysOff) {
    Load("20.ini");
    // Puts a regular file where the pic folder should be, so the list file pic/_20.txt cannot be
    // created.
    std::filesystem::remove_all(folder.path() / "pic");
    std::ofstream(folder.path() / "pic") << "a file where the folder should be";
    // The failure raises kErrFileWrite naming the list file, turns the switch back Off and leaves
    // the engine's list closed.
    Click(*window.C2[kSwitchSffList]);
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), kErrFileWrite);
    EXPECT_NE(window.messageBox()->lines()[0].find("pic/_20.txt"), std::string::npos);
    EXPECT_EQ(window.C2[kSwitchSffList]->Value(), widgets::CheckValue::Off);
    EXPECT_FALSE(window.engine.ListOn());
}

TEST_F(WindowTest, TheListSwitchWritesTheHeaderAndALoadClosesIt) {
    Load("20.ini");
    Click(*window.C2[kSwitchSffList]);
    ASSERT_TRUE(window.engine.ListOn());
    // Reloading closes an open list and resets its switch; the file keeps only the header written
    // when the switch turned on.
    Load("20.ini");
    EXPECT_FALSE(window.engine.ListOn());
    EXPECT_EQ(window.C2[kSwitchSffList]->Value(), widgets::CheckValue::Off);
    // The list is opened in binary mode so the CRLF line endings reach the comparison unchanged.
    std::ifstream list(folder.path() / "pic" / "_20.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n");
}

// A failed load after a running one halts the engine and disables Write Frames but keeps Load
// enabled. The second line of the message is the chars-folder hint.
TEST_F(WindowTest, AMissingDefinitionIsReportedAndThePreviewStandsStill) {
    Load("20.ini");
    Frames(2);
    Load("nothere.ini");
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), kErrFileNotFound);
    EXPECT_EQ(window.messageBox()->lines()[1], kCharsFolderHint);
    EXPECT_TRUE(view().EngineHalted);
    EXPECT_TRUE(window.Command1[kCommandLoad]->Enabled());
    EXPECT_FALSE(window.Command1[kCommandWriteFrames]->Enabled());

    // Copies the picture so that its pixels can be compared after three more frames; the frame
    // number and the image must both stay unchanged.
    const render::Picture before = window.engine.pictures().P0;
    const std::int32_t frame = model().AnimFrame;
    Frames(3);
    EXPECT_EQ(model().AnimFrame, frame);
    EXPECT_EQ(window.engine.pictures().P0.pixels(), before.pixels());
}

TEST_F(WindowTest, RepairedDefinitionsAreReportedAndStillLoad) {
    // Part 1 hangs from part 2 and part 2 from part 1: a loop (1020). The definition names an axis
    // part, whose group the report hides again.
    std::string looped = ChainDefinition(2);
    // Replaces the 10-character text "parent = 0" at its first match, so part 1 hangs from part 2,
    // which already hangs from part 1.
    looped.replace(looped.find("parent = 0"), 10, "parent = 2");
    // A zero-length replace inserts an axis line just before "  beginpart[1]".
    looped.replace(looped.find("  beginpart[1]"), 0, "  axis = p1\n");
    WriteDefinition("loop.ini", looped);
    Load("loop.ini");
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), 1020);
    // The repair hides the axis frame, yet the definition still loads and part 2 keeps its caption
    // "02 p2".
    EXPECT_FALSE(window.AXFrame[kFrameSffList]->Visible());
    EXPECT_FALSE(view().EngineHalted);
    EXPECT_EQ(window.Check1[1]->Caption(), "02 p2");
    // The message box is modal: the main window stays disabled until Continue is clicked.
    EXPECT_FALSE(window.form.window().Enabled());
    Click(*window.messageBox()->Command1[MessageBox::kContinue]);
    EXPECT_TRUE(window.form.window().Enabled());
    EXPECT_FALSE(window.AXFrame[kFrameSffList]->Visible());
    // Restoring parent = 0 removes the loop, so the reload raises no message and the axis frame
    // shows again.
    looped.replace(looped.find("parent = 2"), 10, "parent = 0");
    WriteDefinition("loop.ini", looped);
    Load("loop.ini");
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_TRUE(window.AXFrame[kFrameSffList]->Visible());

    // A parent beyond the part count (1030).
    std::string outside = ChainDefinition(2);
    // Points the first "parent = 1" at part 9, beyond the two parts, which raises 1030 and still
    // loads.
    outside.replace(outside.find("parent = 1"), 10, "parent = 9");
    WriteDefinition("outside.ini", outside);
    Load("outside.ini");
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), 1030);
    EXPECT_FALSE(view().EngineHalted);
}

// Row n selects animation n-1: row 3 gives 2 and row 0 gives -1. Each selection restarts the
// animation at frame 0.
TEST_F(WindowTest, TheActionListSelectsTheAnimation) {
    Load("20.ini");
    ClickRow(3);
    EXPECT_EQ(model().CurrentAnim, 2);
    EXPECT_EQ(model().AnimFrame, 0);
    ClickRow(0);
    EXPECT_EQ(model().CurrentAnim, -1);
}

TEST_F(WindowTest, ResetViewPutsTheSlidersAndTheViewBack) {
    Load("20.ini");
    // SliderChange is called by hand after each SetValue, with 0 for the angle slider and 7 for
    // the X-offset slider, so the view takes the new values.
    window.PicScr1[kSliderAngle]->SetValue(100);
    window.SliderChange(0);
    window.PicScr1[kSliderOffsetX]->SetValue(10);
    window.SliderChange(7);
    EXPECT_EQ(view().ViewOffsetX, 10);
    // Reset returns the angle to 360 in both the view and its slider, the offsets to 112 and 85,
    // and the zoom to 100.
    Click(*window.Command1[kCommandResetView]);
    EXPECT_EQ(view().ViewAngle, 360.0f);
    EXPECT_EQ(window.PicScr1[kSliderAngle]->Value(), 360);
    EXPECT_EQ(view().ViewOffsetX, 112);
    EXPECT_EQ(view().ViewOffsetY, 85);
    EXPECT_EQ(view().ViewZoom, 100);
}

// After three rotating frames the angle reads 366, and the angle slider shows the same value, so
// rotation writes back to the slider.
TEST_F(WindowTest, RotateTurnsTheViewAndTheAngleSliderFollows) {
    Load("20.ini");
    Click(*window.C2[kSwitchRotate]);
    Frames(3);
    EXPECT_EQ(view().ViewAngle, 366.0f);
    EXPECT_EQ(window.PicScr1[kSliderAngle]->Value(), 366);
}

// The row of the picker's browser that shows `path` (a folder ends with "/"), or -1.
int PickerRow(const DefinitionPicker& picker, const std::string& path) {
    // A linear scan returns the first entry whose path matches exactly; folder paths must include
    // their trailing "/".
    const auto& entries = picker.Path1->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].path == path) return static_cast<int>(i);
    }
    return -1;
}

// Sets environment variables for the length of a test; unset ones are nullptr.
class ScopedEnvironment {
public:
    // Saves each variable's current value, or nullopt if it is unset, before changing it. A
    // nullptr value unsets the variable.
    explicit ScopedEnvironment(std::vector<std::pair<std::string, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                ::setenv(name.c_str(), value, 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // Puts back each saved value and unsets the names that were unset before the constructor ran.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // Copying is deleted so that a single destructor restores the environment once.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(WindowTest, ThePickersEditButtonOpensTheDefinitionInTheEditorAndIsHiddenWithoutOne) {
    const std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path editor = bin / "my editor";
    // Writes the file it is given, the last argument, to the file its first argument names.
    std::ofstream(editor) << "#!/bin/sh\nout=$1\nshift\nprintf '%s' \"$*\" >\"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    const std::string chars = std::filesystem::absolute(folder.path() / "chars").lexically_normal().string() + "/";
    const std::filesystem::path out = folder.path() / "edited";
    // The editor path contains a space, so it is quoted inside VISUAL, and the output file follows
    // as the script's first argument.
    const std::string visual = "'" + editor.string() + "' " + out.string();
    const std::string emptyPath = (folder.path() / "pic").string();

    const struct {
        const char* what;
        std::vector<std::pair<std::string, const char*>> environment;
        int downs;            // rows the selection moves down from the chars folder's row
        const char* edited;   // in chars; nullptr: the button is hidden
    } cases[] = {
        {"the name field's definition", {{"VISUAL", visual.c_str()}}, 0, "20.ini"},
        {"the selected row", {{"VISUAL", visual.c_str()}}, 2, "old.ini"},
        {"no editor", {{"VISUAL", nullptr}, {"EDITOR", nullptr}, {"PATH", emptyPath.c_str()}}, 0, nullptr},
    };
    Load("20.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(out);
        // Declared inside the loop, so each case's variables are undone before the next case runs.
        const ScopedEnvironment environment(c.environment);
        Click(*window.Command1[kCommandBrowse]);
        DefinitionPicker* picker = window.picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->Button2->Visible(), c.edited != nullptr);
        if (c.edited) {
            // Down presses move the selection off the name-field definition; two of them reach
            // old.ini.
            for (int i = 0; i < c.downs; ++i) picker->Path1->KeyDown(platform::keys::kDown, 0, false);
            Click(*picker->Button2);
            // The editor runs on its own, so this polls for the output for up to 500 × 10 ms,
            // about five seconds.
            for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // The editor must receive the absolute path in chars, not just the bare name.
            EXPECT_EQ(ReadFileBytes(out, "edited"), chars + c.edited);
            EXPECT_EQ(window.Status->text(), std::string("editing ") + c.edited + " in my editor");
        }
        // Closes the picker so the next case opens a new one under its own environment.
        window.UnloadPicker();
    }
}

TEST_F(WindowTest, ThePickerIsAModalDialogInCharsThatLoadsTheChosenDefinition) {
    WriteDefinition("chain.ini", ChainDefinition(3));
    Load("20.ini");
    const int parts = model().PartCount;
    ASSERT_NE(parts, 3);
    const std::string chars = std::filesystem::absolute(folder.path() / "chars").lexically_normal().string() + "/";
    const std::string home = std::filesystem::absolute(folder.path()).lexically_normal().string() + "/";

    Click(*window.Command1[kCommandBrowse]);
    DefinitionPicker* picker = window.picker();
    ASSERT_NE(picker, nullptr);
    // The cast to the headless window exposes its owner and icon; the picker is owned by the main
    // window, which it disables while it has the keyboard.
    auto& dialog = static_cast<platform::HeadlessWindow&>(picker->form.window());
    EXPECT_EQ(dialog.owner(), &window.form.window());
    EXPECT_FALSE(window.form.window().Enabled());
    EXPECT_EQ(platform.keyboardWindow(), dialog.Id());
    EXPECT_FALSE(dialog.icon().empty());
    EXPECT_EQ(picker->Path1->currentPath(), chars);
    std::vector<std::string> files;
    for (const auto& e : picker->Path1->entries()) {
        if (e.kind == widgets::Path::kFile) files.push_back(e.name);
    }
    // Only definitions are listed, in name order; the part images in chars are left out.
    EXPECT_EQ(files, (std::vector<std::string>{"20.ini", "chain.ini", "old.ini"}));  // no part images

    // A definition elsewhere only fills in its name: the load reads names from chars.
    picker->Path1->ActivateRow(PickerRow(*picker, home));
    picker->Path1->ActivateRow(PickerRow(*picker, home + "tev.ini"));
    window.Pump();
    EXPECT_EQ(window.picker(), picker);
    EXPECT_EQ(window.Text1->GetText(), "tev.ini");
    EXPECT_EQ(model().PartCount, parts);

    // Esc closes it and gives the keyboard back; the next one opens in chars again.
    platform::Event esc;
    // The Escape key-down is posted to the dialog's own window id so that it goes to the picker.
    esc.type = platform::EventType::KeyDown;
    esc.windowId = dialog.Id();
    esc.key = platform::keys::kEscape;
    platform.Post(esc);
    window.Pump();
    EXPECT_EQ(window.picker(), nullptr);
    EXPECT_TRUE(window.form.window().Enabled());
    EXPECT_EQ(platform.keyboardWindow(), window.form.window().Id());

    Click(*window.Command1[kCommandBrowse]);
    picker = window.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Path1->currentPath(), chars);
    // Activating chain.ini in chars closes the picker, enables the main window again and loads the
    // three-part chain.
    picker->Path1->ActivateRow(PickerRow(*picker, chars + "chain.ini"));
    window.Pump();
    EXPECT_EQ(window.picker(), nullptr);
    EXPECT_TRUE(window.form.window().Enabled());
    EXPECT_EQ(window.Text1->GetText(), "chain.ini");
    EXPECT_EQ(model().PartCount, 3);
}

}  // namespace
}  // namespace tev::app

namespace tev::app::testing {
namespace {

// A load with warnings counts them on the status line; F2 or a click on the line lists them, Ctrl+C
// and Copy put them on the clipboard, Esc closes the list, and a clean load empties it.
TEST_F(WindowTest, TheWarningsOfALoadAreCountedListedAndCopied) {
    WriteDefinition("typo.ini",
                    "tev v1.00\nbeginpart[0]\nres = 20.bmp\nmax = 2\nbeginpart[1] body\nrect = 0, 0, 10, 10\n"
                    "endpart\nbeginpart[2] head\nparent = \"bdy\"\nrect = 0, 0, 5, 5\nendpart\nendpart\n"
                    "part.anim[a]\n1, 0, 2\n)\n");
    Load("typo.ini");
    // rfind with position 0 acts as a starts-with test on the status text.
    EXPECT_EQ(window.Status->text().rfind("1 warning: F2", 0), 0u) << window.Status->text();
    EXPECT_FALSE(window.Warnings->Visible());

    Key(platform::keys::kF2);
    ASSERT_TRUE(window.Warnings->Visible());
    ASSERT_EQ(window.Warnings->texts().size(), 1u);
    EXPECT_EQ(window.Warnings->texts()[0].rfind("warning 2001: chars/typo.ini, line 9: parent \"bdy\"", 0), 0u);
    Key('C', platform::kCtrlKey);
    EXPECT_EQ(platform.ClipboardText(), window.Warnings->texts()[0] + "\n");
    // Clears the clipboard so that the Copy button's result cannot be left over from Ctrl+C.
    platform.SetClipboardText("");
    Click(*window.Warnings->Copy);
    EXPECT_EQ(platform.ClipboardText(), window.Warnings->texts()[0] + "\n");
    Key(platform::keys::kEscape);
    EXPECT_FALSE(window.Warnings->Visible());
    Click(*window.Status);
    EXPECT_TRUE(window.Warnings->Visible());
    Click(*window.Warnings->Close);
    EXPECT_FALSE(window.Warnings->Visible());

    // A clean load empties the warnings, after which F2 no longer opens the list.
    Load("20.ini");
    EXPECT_TRUE(window.Warnings->texts().empty());
    Key(platform::keys::kF2);
    EXPECT_FALSE(window.Warnings->Visible());
}

}  // namespace
}  // namespace tev::app::testing

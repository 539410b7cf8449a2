/*
 * Tests the form that owns controls: focus order, key routing, pointer capture, tips, scaling, the
 * wheel, disabling, and how the window is redrawn. The fixture places two buttons, a list and a
 * check button on the harness form. Tests drive it with simulated events and read back focus(),
 * capture(), each control's look, and the pixels of the form's canvas and of what the headless
 * window last presented. The redraw tests check that only changed rectangles are presented, and
 * that after each change the result equals composing every control afresh.
 */
#include "widgets/form.h"

#include "widget_test_support.h"
#include "widgets/button.h"
#include "widgets/check_button.h"
#include "widgets/list.h"
#include "widgets/picture_box.h"
#include "widgets/scroll_h.h"
#include "widgets/tip.h"

#include <functional>
#include <utility>
#include <vector>

namespace tev::widgets {
namespace {

class FormTest : public testing::WidgetTest {
protected:
    FormTest() {
        left.Move(0, 0, 50, 20);
        right.Move(60, 0, 50, 20);
        list.Move(0, 30, 120, 100);
        check.Move(200, 0, 80, 16);
    }
    Button left{form};
    Button right{form};
    List list{form};
    CheckButton check{form};
};

// Tab moves through the controls in creation order, skips the check button and wraps. Shift+Tab
// goes back. A disabled control is skipped, so two tabs from the list land on it again.
TEST_F(FormTest, TabCyclesTheFocusThroughFocusableControls) {
    KeyDown(platform::keys::kTab);
    EXPECT_EQ(form.focus(), &left);
    KeyDown(platform::keys::kTab);
    EXPECT_EQ(form.focus(), &right);
    KeyDown(platform::keys::kTab);
    EXPECT_EQ(form.focus(), &list);
    KeyDown(platform::keys::kTab);  // check buttons take no focus
    EXPECT_EQ(form.focus(), &left);
    KeyDown(platform::keys::kTab, platform::kShiftKey);
    EXPECT_EQ(form.focus(), &list);
    right.SetEnabled(false);
    KeyDown(platform::keys::kTab);
    KeyDown(platform::keys::kTab);
    EXPECT_EQ(form.focus(), &list);
}

TEST_F(FormTest, TheKeyHandlerSeesKeysBeforeTheFocusAndMayKeepThem) {
    int clicks = 0;
    left.onClick = [&] { ++clicks; };
    form.SetFocus(&left);
    std::vector<std::string> seen;
    // The handler sees key down, key up and text input; returning true keeps the event from the
    // focused control.
    form.onKey = [&](const platform::Event& e) {
        seen.push_back(e.type == platform::EventType::TextInput ? e.text : std::to_string(e.key));
        return e.key == platform::keys::kSpace;
    };
    // Space is kept both down and up, so the focused button never sees a press; Enter is passed on
    // and clicks it.
    KeyDown(platform::keys::kSpace);  // kept, down and up: the focused button is not pressed
    KeyUp(platform::keys::kSpace);
    KeyDown(platform::keys::kEnter);  // passed on: the button is clicked
    Type("w");
    // Keys are recorded by their code and text input by its text.
    EXPECT_EQ(seen, (std::vector<std::string>{"32", "32", "13", "w"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, ThePressedControlKeepsThePointerUntilTheRelease) {
    int leftClicks = 0;
    int rightClicks = 0;
    left.onClick = [&] { ++leftClicks; };
    right.onClick = [&] { ++rightClicks; };
    MoveTo(10, 10);
    Press(10, 10);
    // With the left button held, the move onto the right button changes neither its look nor the
    // capture.
    MoveTo(70, 10, platform::kLeftButton);
    EXPECT_EQ(form.capture(), &left);
    EXPECT_EQ(right.look(), Look::Normal);
    EXPECT_EQ(left.look(), Look::PressedOutside);
    // Releasing away from the pressed button clicks nothing.
    Release(70, 10);
    EXPECT_EQ(form.capture(), nullptr);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(rightClicks, 0);
}

TEST_F(FormTest, ATipLiesOverTheOtherControlsAndLetsThePointerThrough) {
    Tip tip(form);
    Button later(form);  // made after the tip, so drawn over it until the tip comes to the front
    later.Move(0, 30, 120, 30);
    Pump();
    // ShowAt sizes the tip to its text and brings it to the front, so its pixels cover those of
    // later on the canvas.
    tip.ShowAt(10, 5, "a long text");
    Pump();
    ASSERT_TRUE(tip.Visible());
    EXPECT_EQ(tip.width(), tip.SizeFor("a long text").width);
    for (int y = 0; y < tip.height(); ++y) {
        for (int x = 0; x < tip.width(); ++x) {
            ASSERT_EQ(render::GetPixel(form.canvas(), 10 + x, 5 + y), render::GetPixel(tip.surface(), x, y));
        }
    }
    // Under the tip, the pointer reaches the buttons beneath it.
    for (Button* beneath : {&left, &later}) {
        // (20, 10) is on left and (20, 35) on later; moving away and waiting ends each hover
        // before the next round.
        const int y = beneath == &left ? 10 : 35;
        MoveTo(20, y);
        EXPECT_EQ(beneath->look(), Look::Hover);
        MoveTo(300, 200);
        Wait(60);
    }
    tip.Hide();
    Pump();
    // After Hide the canvas shows the button again where the tip was.
    EXPECT_EQ(render::GetPixel(form.canvas(), 20, 10), render::GetPixel(left.surface(), 20, 10));
}

// On a window drawn at twice its size, a press where no move has put the pointer is first a move to
// the same logical point: the control under it is hovered, not one at half its coordinates.
TEST(FormScaled, APressWithoutAMoveFirstMovesToItsOwnPoint) {
    platform::HeadlessPlatform platform;
    // The second Toolkit argument draws the window at twice its size.
    Toolkit toolkit(platform, 2);
    Form form(toolkit, "scaled", 200, 100);
    Button near{form};
    Button far{form};
    near.Move(50, 0, 40, 20);
    far.Move(100, 0, 50, 20);
    platform::Event press;
    press.type = platform::EventType::MouseDown;
    press.windowId = form.window().Id();
    // Window x 240 is logical x 120, inside far (100 to 150); halving it again would give 60,
    // inside near (50 to 90).
    press.x = 240;
    press.y = 20;
    press.button = platform::kLeftButton;
    // The press goes straight to HandleEvent, with no move before it.
    form.HandleEvent(press);
    EXPECT_EQ(form.capture(), &far);
    EXPECT_EQ(near.look(), Look::Normal);
}

TEST_F(FormTest, TheWheelGoesToTheControlUnderThePointer) {
    for (int i = 0; i < 30; ++i) list.AddItem("row");
    // The wheel over the left button leaves the list alone; over the list, one negative notch
    // moves its top to row 3.
    WheelAt(10, 10, -platform::kWheelNotch);
    EXPECT_EQ(list.model().top, 0);
    WheelAt(10, 60, -platform::kWheelNotch);
    EXPECT_EQ(list.model().top, 3);
}

TEST_F(FormTest, ADisabledWindowReceivesNoInput) {
    int clicks = 0;
    left.onClick = [&] { ++clicks; };
    // Disabling the platform window drops the click; once it is enabled again, the next click goes
    // through.
    form.window().SetEnabled(false);
    Click(10, 10);
    EXPECT_EQ(clicks, 0);
    form.window().SetEnabled(true);
    Click(10, 10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, DisablingTheWindowCancelsAPressInProgress) {
    ScrollH slider(form);
    slider.Move(0, 200, 110, 14);
    slider.SetMax(100);
    slider.SetValue(50);
    MoveTo(2, 206);
    // A press near the slider's left end lowers the value at once, from 50 to 49.
    Press(2, 206);
    EXPECT_EQ(slider.Value(), 49);
    form.SetEnabled(false);  // as when a message box opens from the change handler
    // Disabling the form releases the capture and clears the slider's pressed zone, so the value
    // stays 49 through the long wait that follows.
    EXPECT_EQ(form.capture(), nullptr);
    EXPECT_EQ(slider.zone(), SliderZone::None);
    Release(2, 206);  // dropped by the disabled window
    Wait(1000);
    EXPECT_EQ(slider.Value(), 49);
    form.SetEnabled(true);
    int clicks = 0;
    left.onClick = [&] { ++clicks; };
    // Once the form is enabled again, a plain click works.
    Click(10, 10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, PresentsOnlyWhenSomethingChanged) {
    auto* window = platform.FindWindow(windowId());
    // The first pump presents the initial drawing; a second pump with nothing changed must not
    // present again.
    Pump();
    const int shown = window->presentCount();
    Pump();
    EXPECT_EQ(window->presentCount(), shown);
    check.SetValue(CheckValue::On);
    Pump();
    EXPECT_EQ(window->presentCount(), shown + 1);
    // The presented picture covers the whole 400-pixel-wide window.
    EXPECT_EQ(window->presented().width(), 400);
    // The check button's tick is at its place in the window.
    EXPECT_EQ(render::GetPixel(window->presented(), 203, 4), render::GetPixel(check.surface(), 3, 4));
}

TEST_F(FormTest, ARedrawnControlIsComposedAndPresentedInItsRectangleOnly) {
    auto* window = platform.FindWindow(windowId());
    Pump();
    check.SetValue(CheckValue::On);
    Pump();
    // Only the check button's rectangle, at (200, 0) and 80 x 16, is presented, yet the window's
    // picture matches the full canvas.
    EXPECT_EQ(window->presentedRects(), (std::vector<platform::Rect>{{200, 0, 80, 16}}));
    EXPECT_EQ(window->presented().pixels(), form.canvas().pixels());
}

TEST_F(FormTest, AnExposureOrANewSizePresentsTheWholeWindow) {
    auto* window = platform.FindWindow(windowId());
    Pump();
    platform::Event exposed;
    exposed.type = platform::EventType::Exposed;
    // An exposure presents the whole 400 x 300 window, and a resize presents the whole window at
    // its new size.
    Post(exposed);
    Pump();
    EXPECT_EQ(window->presentedRects(), (std::vector<platform::Rect>{{0, 0, 400, 300}}));
    form.window().Resize(420, 310);
    Pump();
    EXPECT_EQ(window->presentedRects(), (std::vector<platform::Rect>{{0, 0, 420, 310}}));
}

// After every kind of change, what the window shows is what composing every control afresh gives,
// however little was composed and presented.
TEST_F(FormTest, WhatIsShownEqualsAFullComposition) {
    Frame frame(form);
    frame.Move(150, 100, 100, 80);
    CheckButton inside(form, &frame);
    inside.Move(10, 20, 80, 16);
    PictureBox box(form);
    box.Move(300, 100, 64, 48);
    render::Picture picture(64, 48, 0x0000FFu);
    // Each step makes one kind of change, and its name labels any failure.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"hover", [&] { MoveTo(10, 10); }},
        {"click", [&] { Click(70, 10); }},
        {"leave", [&] { MoveTo(390, 290); Wait(100); }},
        {"value", [&] { check.SetValue(CheckValue::On); }},
        {"hide", [&] { right.SetVisible(false); }},
        {"show", [&] { right.SetVisible(true); }},
        {"rows", [&] { list.AddItem("row"); list.AddItem("another row"); }},
        {"move", [&] { list.Move(0, 40, 120, 90); }},
        {"disable", [&] { left.SetEnabled(false); }},
        {"hide a frame and what it holds", [&] { frame.SetVisible(false); }},
        {"show it again", [&] { frame.SetVisible(true); }},
        {"picture", [&] { box.Show(picture); }},
        {"part of the picture", [&] {
             render::FillBox(picture, 3, 3, 4, 4, 0u);
             render::FillBox(picture, 40, 30, 60, 32, 0x00FF00u);
             box.Show(picture);
         }},
        {"destroyed", [&] { auto gone = std::make_unique<Button>(form); gone->Move(300, 200, 40, 20); Pump(); }},
    };
    auto* window = platform.FindWindow(windowId());
    Pump();
    for (const auto& [name, step] : steps) {
        step();
        Pump();
        // First, what was presented must match the canvas the form composed.
        EXPECT_EQ(window->presented().pixels(), form.canvas().pixels()) << name;
        const render::Picture composed = form.canvas();
        // Then the whole form is invalidated and composed again; an identical canvas shows the
        // partial redraw missed nothing.
        form.Invalidate();
        Pump();
        EXPECT_EQ(form.canvas().pixels(), composed.pixels()) << name;
    }
}

TEST_F(FormTest, ADestroyedControlLeavesNoDanglingFocusOrCapture) {
    auto temporary = std::make_unique<Button>(form);
    temporary->Move(300, 100, 40, 20);
    MoveTo(310, 110);
    Press(310, 110);
    EXPECT_EQ(form.capture(), temporary.get());
    // Destroying the captured button clears both capture and focus, and the release and wait that
    // follow must run without it.
    temporary.reset();
    EXPECT_EQ(form.capture(), nullptr);
    EXPECT_EQ(form.focus(), nullptr);
    Release(310, 110);
    Wait(100);
}

}  // namespace
}  // namespace tev::widgets

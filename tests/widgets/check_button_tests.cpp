/*
 * Drives a check button, and in one test a frame, through the shared widget test harness.
 * Simulated pointer moves, presses, releases, waits and window leaves go in. The tests read back
 * the button's value, its look, its click count and pixels of its surface. The fixture places one
 * captioned button at the window's top left and counts its onClick calls, so surface pixels such
 * as (3, 4) fall inside its box. The frame test builds its own platform, toolkit and form, checks
 * the frame's drawing, and checks how a child's position and visibility follow the frame.
 */
#include "widgets/check_button.h"

#include "platform/system_colors.h"
#include "widget_test_support.h"

namespace tev::widgets {
namespace {

using namespace platform::syscolor;

// A check button at (0, 0), 100 x 16 pixels: its box spans rows 0 to 14.
class CheckButtonTest : public testing::WidgetTest {
protected:
    CheckButtonTest() {
        check.Move(0, 0, 100, 16);
        check.SetCaption("Mask");
        // Counting through onClick tells real clicks apart from SetValue changes, which the
        // locked-value test shows do not fire it.
        check.onClick = [this] { ++clicks; };
    }
    // Reads one pixel of the button's own surface in its local coordinates, as a ColorValue, so it
    // compares directly with TranslateColor and BlendColor results.
    ColorValue At(int x, int y) { return static_cast<ColorValue>(render::GetPixel(check.surface(), x, y)); }
    CheckButton check{form};
    int clicks = 0;
};

TEST_F(CheckButtonTest, ClicksToggleBetweenOffAndOn) {
    // (20, 8) lies right of the box, so the whole button rectangle takes the click, not just the
    // box.
    Click(20, 8);
    EXPECT_EQ(check.Value(), CheckValue::On);
    Click(20, 8);
    EXPECT_EQ(check.Value(), CheckValue::Off);
    EXPECT_EQ(clicks, 2);
}

TEST_F(CheckButtonTest, ClicksWithThePointerStillEachToggleAndTheHoverLastsUntilItLeaves) {
    // The window's own events say where the pointer is, so the leave timer's ticks between clicks
    // keep the hover and every click counts, however long the pointer rests.
    MoveTo(20, 8);
    // Rests of 0, 1, 60 and 500 ticks cover a click at once and pauses both shorter and longer
    // than the 60-tick wait that ends the hover in the cases below.
    for (const int rest : {0, 1, 60, 500}) {
        const CheckValue before = check.Value();
        Wait(rest);
        EXPECT_EQ(check.look(), Look::Hover) << rest;
        Press(20, 8);
        Release(20, 8);
        // Each round compares with the value before it rather than with a fixed value, so every
        // one of the four clicks must toggle.
        EXPECT_NE(check.Value(), before) << rest;
    }
    EXPECT_EQ(clicks, 4);
    Wait(100);
    EXPECT_EQ(check.look(), Look::Hover);

    struct Away {
        const char* how;
        bool leaveWindow;
    };
    // Both ways off the button must end the hover within 60 ticks: a move elsewhere inside the
    // window, and the window's own leave event with no move after it.
    for (const Away away : {Away{"onto the window outside the button", false}, Away{"out of the window", true}}) {
        // Each round starts on the button, so the hover is set again before it is taken away.
        MoveTo(20, 8);
        if (away.leaveWindow) {
            Leave();
        } else {
            MoveTo(200, 100);
        }
        Wait(60);
        EXPECT_EQ(check.look(), Look::Normal) << away.how;
        EXPECT_FALSE(check.PointerInside()) << away.how;
    }
}

TEST_F(CheckButtonTest, APressWithNoMoveBeforeItStillClicks) {
    // The pointer came to rest on the button while the window took no input.
    MoveTo(20, 8);
    // Disabling the form while the pointer rests there drops the hover, so the press that follows
    // comes with no move since re-enabling; it must still click and bring the hover back.
    form.SetEnabled(false);
    Wait(60);
    EXPECT_EQ(check.look(), Look::Normal);
    form.SetEnabled(true);
    Press(20, 8);
    Release(20, 8);
    EXPECT_EQ(check.Value(), CheckValue::On);
    EXPECT_EQ(check.look(), Look::Hover);
}

TEST_F(CheckButtonTest, LockedValuesIgnoreThePointerUntilUnlocked) {
    // Both locked values keep their state under a click and fire no onClick; SetValue to On then
    // unlocks, and the next click goes to Off.
    for (CheckValue locked : {CheckValue::OffLocked, CheckValue::OnLocked}) {
        check.SetValue(locked);
        Click(20, 8);
        EXPECT_EQ(check.Value(), locked);
    }
    EXPECT_EQ(clicks, 0);
    check.SetValue(CheckValue::On);
    Click(20, 8);
    EXPECT_EQ(check.Value(), CheckValue::Off);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CheckButtonTest, ReleasingOutsideKeepsTheValue) {
    MoveTo(20, 8);
    Press(20, 8);
    // Moving with the left button held keeps the press on the check button, whose look becomes
    // PressedOutside rather than Normal.
    MoveTo(300, 8, platform::kLeftButton);
    EXPECT_EQ(check.look(), Look::PressedOutside);
    Release(300, 8);
    EXPECT_EQ(check.Value(), CheckValue::Off);
    EXPECT_EQ(check.look(), Look::Normal);
}

TEST_F(CheckButtonTest, EveryMoveIsReported) {
    std::vector<int> seen;
    // The handler receives the button mask, the shift mask and the local x and y; a plain move
    // reports 0 for both masks.
    check.onMouseMove = [&](int buttons, int shift, int x, int y) { seen = {buttons, shift, x, y}; };
    MoveTo(7, 9);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 7, 9}));
}

TEST_F(CheckButtonTest, TheTickAndTheLockedColours) {
    const ColorValue tickPixel = [&] { return At(3, 4); }();
    // With the value Off, the box interior is the window colour blended 75 percent with the button
    // face.
    EXPECT_EQ(tickPixel, BlendColor(SysColor(kWindow), SysColor(kButtonFace), 75));  // the empty box
    check.SetValue(CheckValue::On);
    EXPECT_EQ(At(3, 4), TranslateColor(SysColor(kButtonText)));
    EXPECT_EQ(At(11, 4), TranslateColor(SysColor(kButtonText)));  // the long stroke of the tick
    check.SetValue(CheckValue::OnLocked);
    EXPECT_EQ(At(3, 4), TranslateColor(SysColor(kButtonShadow)));
    // (12, 12) is inside the box, which shows plain face when locked instead of the blended fill.
    EXPECT_EQ(At(12, 12), TranslateColor(SysColor(kButtonFace)));  // no box fill when locked
    EXPECT_EQ(At(1, 0), TranslateColor(SysColor(kButtonShadow)));  // the box outline
    check.SetValue(CheckValue::OffLocked);
    EXPECT_EQ(At(3, 4), TranslateColor(SysColor(kButtonFace)));
}

// The caption tab and the border share one colour, half face and half shadow; the inside is plain
// face.
TEST(FrameDrawing, TabAndBorder) {
    platform::HeadlessPlatform platform;
    Toolkit toolkit(platform);
    Form form(toolkit, "frame", 200, 100);
    Frame frame(form);
    frame.Move(0, 0, 100, 50);
    frame.SetCaption("Data");
    const ColorValue tab = BlendColor(SysColor(kButtonFace), SysColor(kButtonShadow), 50);
    const auto at = [&](int x, int y) { return static_cast<ColorValue>(render::GetPixel(frame.surface(), x, y)); };
    EXPECT_EQ(at(2, 12), tab);  // the caption tab: 13 pixels high with the test face
    EXPECT_EQ(at(0, 30), tab);  // the body's left edge
    EXPECT_EQ(at(99, 30), tab);
    EXPECT_EQ(at(50, 49), tab);
    EXPECT_EQ(at(50, 30), TranslateColor(SysColor(kButtonFace)));
    // Children are placed inside it.
    CheckButton child(form, &frame);
    // A child's Move is relative to its frame: at (4, 16) in a frame moved to (10, 20), its
    // absolute position becomes (14, 36).
    child.Move(4, 16, 50, 16);
    EXPECT_EQ(child.AbsoluteLeft(), 4);
    frame.Move(10, 20, 100, 50);
    EXPECT_EQ(child.AbsoluteLeft(), 14);
    EXPECT_EQ(child.AbsoluteTop(), 36);
    // Hiding the frame makes the child report itself hidden, although its own visibility was never
    // changed.
    frame.SetVisible(false);
    EXPECT_FALSE(child.Visible());
}

}  // namespace
}  // namespace tev::widgets

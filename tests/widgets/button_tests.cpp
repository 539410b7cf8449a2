#include "widgets/button.h"

#include "platform/system_colors.h"
#include "widget_test_support.h"

namespace tev::widgets {
namespace {

using platform::kLeftButton;

// A button at (10, 10), 80 x 20 pixels.
class ButtonTest : public testing::WidgetTest {
protected:
    ButtonTest() {
        button.Move(10, 10, 80, 20);
        button.SetCaption("OK");
        button.onClick = [this] { ++clicks; };
    }
    Button button{form};
    int clicks = 0;
};

TEST_F(ButtonTest, AClickInsideRaisesOneClick) {
    MoveTo(30, 20);
    EXPECT_EQ(button.look(), Look::Hover);
    Press(30, 20);
    EXPECT_EQ(button.look(), Look::Pressed);
    EXPECT_EQ(clicks, 0);
    Release(30, 20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.look(), Look::Hover);
}

TEST_F(ButtonTest, ReleasingOutsideRaisesNoClick) {
    MoveTo(30, 20);
    Press(30, 20);
    MoveTo(200, 200, kLeftButton);  // the button keeps the pointer while it is pressed
    EXPECT_EQ(button.look(), Look::PressedOutside);
    Release(200, 200);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.look(), Look::Normal);
}

TEST_F(ButtonTest, SlidingBackBeforeTheReleaseStillClicks) {
    MoveTo(30, 20);
    Press(30, 20);
    MoveTo(5, 5, kLeftButton);
    EXPECT_EQ(button.look(), Look::PressedOutside);
    MoveTo(89, 29, kLeftButton);
    EXPECT_EQ(button.look(), Look::Pressed);
    Release(89, 29);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ADoubleClickCountsAsTwoClicks) {
    MoveTo(30, 20);
    Press(30, 20);
    Release(30, 20);
    Press(30, 20, kLeftButton, 2);
    Release(30, 20);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, EnterClicksAtOnceAndSpaceOnRelease) {
    form.SetFocus(&button);
    KeyDown(platform::keys::kEnter);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.look(), Look::Pressed);
    KeyUp(platform::keys::kEnter);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.look(), Look::Normal);

    KeyDown(platform::keys::kSpace);
    KeyDown(platform::keys::kSpace);  // held: the key repeats
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.look(), Look::Pressed);
    KeyUp(platform::keys::kSpace);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.look(), Look::Normal);
}

TEST_F(ButtonTest, KeysGoOnlyToTheFocusedButton) {
    KeyDown(platform::keys::kEnter);
    EXPECT_EQ(clicks, 0);
    Click(30, 20);  // a click gives the focus
    EXPECT_EQ(form.focus(), &button);
    KeyDown(platform::keys::kEnter);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ADisabledButtonIgnoresThePointer) {
    button.SetEnabled(false);
    Click(30, 20);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form.focus(), nullptr);
    button.SetEnabled(true);
    Click(30, 20);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheLeaveTimerEndsTheHover) {
    MoveTo(30, 20);
    EXPECT_EQ(button.look(), Look::Hover);
    Leave();
    Wait(100);
    EXPECT_EQ(button.look(), Look::Normal);
}

TEST_F(ButtonTest, ALeaveTimerWithNothingLeftToWatchStopsAndComesBack) {
    // As the load button does: its click disables it for the load and enables it again, which
    // leaves it tracking the pointer with its plain look.
    button.onClick = [this] {
        button.SetEnabled(false);
        button.SetEnabled(true);
    };
    Click(30, 20);
    EXPECT_EQ(button.look(), Look::Normal);
    MoveTo(200, 200);  // away, over no control
    Wait(100);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);
    MoveTo(30, 20);
    EXPECT_EQ(button.look(), Look::Hover);
    MoveTo(200, 200);
    Wait(100);
    EXPECT_EQ(button.look(), Look::Normal);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);
}

TEST_F(ButtonTest, AClickOnAPausedButtonWatchesThePointerAgain) {
    button.onClick = [this] {
        button.SetEnabled(false);
        button.SetEnabled(true);
    };
    Click(30, 20);
    MoveTo(200, 200);
    Wait(100);
    // A press and release there with no move first (the pointer came back while the window took no
    // input) shows the hover look, which must end once the pointer is gone again.
    button.onClick = nullptr;
    Press(30, 20);
    Release(30, 20);
    EXPECT_EQ(button.look(), Look::Hover);
    Leave();
    Wait(100);
    EXPECT_EQ(button.look(), Look::Normal);
}

TEST_F(ButtonTest, APointerRestingOnTheButtonRunsNoTimerUntilItLeavesTheWindow) {
    MoveTo(30, 20);
    Wait(100);
    EXPECT_EQ(button.look(), Look::Hover);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);
    Leave();  // straight out of the window: only the window hears of it
    Wait(100);
    EXPECT_EQ(button.look(), Look::Normal);
}

TEST_F(ButtonTest, TheLookChangesTheFace) {
    using namespace platform::syscolor;
    const auto face = [this] { return static_cast<ColorValue>(render::GetPixel(button.surface(), 40, 3)); };
    EXPECT_EQ(face(), TranslateColor(SysColor(kButtonFace)));
    MoveTo(30, 20);
    EXPECT_EQ(face(), TranslateColor(SysColor(kButtonHighlight)));
    Press(30, 20);
    EXPECT_EQ(face(), BlendColor(SysColor(kButtonFace), SysColor(kWindowFrame), 50));
    // What the window shows is the control's picture at its place.
    EXPECT_EQ(static_cast<ColorValue>(render::GetPixel(form.canvas(), 50, 13)), face());
}

TEST_F(ButtonTest, AnIconIsDrawnThroughItsMask) {
    render::Picture icon(4, 4, 0x00FF00u);
    render::FillBox(icon, 1, 1, 3, 3, 0x0000FFu);
    button.SetCaption("");
    button.SetPicture(icon);
    // The icon sits at ((W - iw) / 2 - 1, (H - ih) / 2) = (36, 7); its red centre shows, the
    // green key does not.
    EXPECT_EQ(render::GetPixel(button.surface(), 37, 8), 0x0000FFu);
    EXPECT_NE(render::GetPixel(button.surface(), 36, 7), 0x00FF00u);
}

}  // namespace
}  // namespace tev::widgets

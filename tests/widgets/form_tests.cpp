#include "widgets/form.h"

#include "widget_test_support.h"
#include "widgets/button.h"
#include "widgets/check_button.h"
#include "widgets/list.h"
#include "widgets/scroll_h.h"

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
    form.onKey = [&](const platform::Event& e) {
        seen.push_back(e.type == platform::EventType::TextInput ? e.text : std::to_string(e.key));
        return e.key == platform::keys::kSpace;
    };
    KeyDown(platform::keys::kSpace);  // kept, down and up: the focused button is not pressed
    KeyUp(platform::keys::kSpace);
    KeyDown(platform::keys::kEnter);  // passed on: the button is clicked
    Type("w");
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
    MoveTo(70, 10, platform::kLeftButton);
    EXPECT_EQ(form.capture(), &left);
    EXPECT_EQ(right.look(), Look::Normal);
    EXPECT_EQ(left.look(), Look::PressedOutside);
    Release(70, 10);
    EXPECT_EQ(form.capture(), nullptr);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(rightClicks, 0);
}

TEST_F(FormTest, TheWheelGoesToTheControlUnderThePointer) {
    for (int i = 0; i < 30; ++i) list.AddItem("row");
    WheelAt(10, 10, -platform::kWheelNotch);
    EXPECT_EQ(list.model().top, 0);
    WheelAt(10, 60, -platform::kWheelNotch);
    EXPECT_EQ(list.model().top, 3);
}

TEST_F(FormTest, ADisabledWindowReceivesNoInput) {
    int clicks = 0;
    left.onClick = [&] { ++clicks; };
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
    Press(2, 206);
    EXPECT_EQ(slider.Value(), 49);
    form.SetEnabled(false);  // as when a message box opens from the change handler
    EXPECT_EQ(form.capture(), nullptr);
    EXPECT_EQ(slider.zone(), SliderZone::None);
    Release(2, 206);  // dropped by the disabled window
    Wait(1000);
    EXPECT_EQ(slider.Value(), 49);
    form.SetEnabled(true);
    int clicks = 0;
    left.onClick = [&] { ++clicks; };
    Click(10, 10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, PresentsOnlyWhenSomethingChanged) {
    auto* window = platform.FindWindow(windowId());
    Pump();
    const int shown = window->presentCount();
    Pump();
    EXPECT_EQ(window->presentCount(), shown);
    check.SetValue(CheckValue::On);
    Pump();
    EXPECT_EQ(window->presentCount(), shown + 1);
    EXPECT_EQ(window->presented().width(), 400);
    // The check button's tick is at its place in the window.
    EXPECT_EQ(render::GetPixel(window->presented(), 203, 4), render::GetPixel(check.surface(), 3, 4));
}

TEST_F(FormTest, ADestroyedControlLeavesNoDanglingFocusOrCapture) {
    auto temporary = std::make_unique<Button>(form);
    temporary->Move(300, 100, 40, 20);
    MoveTo(310, 110);
    Press(310, 110);
    EXPECT_EQ(form.capture(), temporary.get());
    temporary.reset();
    EXPECT_EQ(form.capture(), nullptr);
    EXPECT_EQ(form.focus(), nullptr);
    Release(310, 110);
    Wait(100);
}

}  // namespace
}  // namespace tev::widgets

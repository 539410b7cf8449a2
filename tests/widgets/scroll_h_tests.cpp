/*
 * Drives the ScrollH slider with simulated presses, drags, wheel notches and time, checking its
 * value, hovered zone, look, repeat timer and onChange count. The fixture sets the range 0 to 100
 * with value 50 and counts onChange calls. PressAt, DragTo and ReleaseAt take slider-relative
 * points and offset them by the slider's (10, 10) origin, with y defaulting to 6 inside the
 * 14-pixel height.
 */
#include "widgets/scroll_h.h"

#include "widget_test_support.h"

namespace tev::widgets {
namespace {

using platform::kLeftButton;

// A slider at (10, 10), 110 x 14 pixels: W = 109, H = 13, G = 4. The left arrow zone is columns 0 to
// 9, the right arrow zone 100 to 109, the thumb moves between columns 13 and 96.
class ScrollHTest : public testing::WidgetTest {
protected:
    ScrollHTest() {
        slider.Move(10, 10, 110, 14);
        slider.SetMax(100);
        slider.SetValue(50);
        slider.onChange = [this] { ++changes; };
    }
    // Window coordinates of a point of the slider.
    void PressAt(int x, int y = 6) {
        MoveTo(10 + x, 10 + y);
        Press(10 + x, 10 + y);
    }
    void DragTo(int x, int y = 6) { MoveTo(10 + x, 10 + y, kLeftButton); }
    void ReleaseAt(int x, int y = 6) { Release(10 + x, 10 + y); }

    ScrollH slider{form};
    int changes = 0;
};

// An arrow press steps once straight away. The repeat fires 300 ms later and then every 50 ms,
// giving 49, then 48 at 300, 47 at 350 and 45 at 450. Release stops the timer and resets its
// interval to 300 for the next press.
TEST_F(ScrollHTest, HoldingAnArrowStepsThenRepeatsAfter300ThenEvery50) {
    PressAt(2);
    EXPECT_EQ(slider.Value(), 49);
    EXPECT_EQ(slider.zone(), SliderZone::LeftArrowHeld);
    Wait(299);
    EXPECT_EQ(slider.Value(), 49);
    Wait(1);
    EXPECT_EQ(slider.Value(), 48);
    Wait(49);
    EXPECT_EQ(slider.Value(), 48);
    Wait(1);
    EXPECT_EQ(slider.Value(), 47);
    Wait(100);
    EXPECT_EQ(slider.Value(), 45);
    ReleaseAt(2);
    EXPECT_EQ(slider.zone(), SliderZone::None);
    EXPECT_FALSE(slider.repeatTimer().running());
    EXPECT_EQ(slider.repeatTimer().interval(), 300);
    Wait(500);
    EXPECT_EQ(slider.Value(), 45);
}

// Dragging off the held arrow pauses the repeat without ending the hold. Dragging back resumes it,
// and the next step comes 50 ms later.
TEST_F(ScrollHTest, SlidingOffPausesTheRepeatAndSlidingBackResumesIt) {
    PressAt(105);
    EXPECT_EQ(slider.Value(), 51);
    Wait(300);
    EXPECT_EQ(slider.Value(), 52);
    DragTo(50);
    EXPECT_EQ(slider.zone(), SliderZone::RightArrowHeldOff);
    Wait(400);
    EXPECT_EQ(slider.Value(), 52);
    DragTo(104);
    EXPECT_EQ(slider.zone(), SliderZone::RightArrowHeld);
    Wait(50);
    EXPECT_EQ(slider.Value(), 53);
}

// The value follows the thumb centre over columns 13 to 96 (83 pixels) and clamps at both ends.
// Outside the slider the look is PressedOutside until the release.
TEST_F(ScrollHTest, TheThumbFollowsThePointerWithinTheTrack) {
    PressAt(55);
    EXPECT_EQ(slider.zone(), SliderZone::ThumbDragged);
    EXPECT_EQ(slider.Value(), 51);  // (55 - 13) / 83 * 100 = 50.6
    DragTo(300);
    EXPECT_EQ(slider.Value(), 100);
    DragTo(-40);
    EXPECT_EQ(slider.Value(), 0);
    EXPECT_EQ(slider.look(), Look::PressedOutside);
    ReleaseAt(-40);
    EXPECT_EQ(slider.Value(), 0);
    EXPECT_EQ(slider.look(), Look::Normal);
    EXPECT_GE(changes, 4);
}

// ThumbCentre maps the value back to a column: 0 gives 13 and 100 gives 96. An empty range (Min =
// Max = 0) puts the thumb at the left end.
TEST_F(ScrollHTest, TheThumbCentreFollowsTheValue) {
    EXPECT_EQ(slider.ThumbCentre(), 54);  // 50 / 100 * 83 + 13 = 54.5, ties to even
    slider.SetValue(0);
    EXPECT_EQ(slider.ThumbCentre(), 13);
    slider.SetValue(100);
    EXPECT_EQ(slider.ThumbCentre(), 96);
    slider.SetMax(0);
    slider.SetMin(0);
    EXPECT_EQ(slider.ThumbCentre(), 13);
}

// Each notch moves the value by three: a positive delta lowers it and a negative one raises it,
// and the result clamps at Min. Each wheel event raises onChange once, three times here.
TEST_F(ScrollHTest, OneWheelNotchMovesThreeAndAwayLowers) {
    MoveTo(60, 16);
    WheelAt(60, 16, platform::kWheelNotch);
    EXPECT_EQ(slider.Value(), 47);
    WheelAt(60, 16, -2 * platform::kWheelNotch);
    EXPECT_EQ(slider.Value(), 53);
    slider.SetValue(1);
    WheelAt(60, 16, platform::kWheelNotch);
    EXPECT_EQ(slider.Value(), 0);
    EXPECT_EQ(changes, 3);
}

// Setters clamp the value into Min to Max, with Min winning when it exceeds Max, and raise no
// onChange. Drawing again in another look or size does not alter the value.
TEST_F(ScrollHTest, SettersKeepTheValueInRangeAndRaiseNoChange) {
    struct Case {
        const char* what;
        std::function<void(ScrollH&)> set;
        std::int32_t value;
    };
    const Case cases[] = {
        {"a value above Max", [](ScrollH& s) { s.SetValue(500); }, 100},
        {"a value below Min", [](ScrollH& s) { s.SetMin(20), s.SetValue(-5); }, 20},
        {"Max lowered under the value", [](ScrollH& s) { s.SetMax(30); }, 30},
        {"Min raised over the value", [](ScrollH& s) { s.SetMin(70); }, 70},
        {"Min above Max: Min wins", [](ScrollH& s) { s.SetMin(80), s.SetMax(60); }, 80},
    };
    for (const Case& c : cases) {
        slider.SetMin(0);
        slider.SetMax(100);
        slider.SetValue(50);
        c.set(slider);
        EXPECT_EQ(slider.Value(), c.value) << c.what;
        // Drawing it again, in another look or size, leaves the value alone.
        slider.ShowLook(Look::Hover, SliderZone::Thumb);
        slider.Move(10, 10, 60, 14);
        EXPECT_EQ(slider.Value(), c.value) << c.what;
        slider.Move(10, 10, 110, 14);
    }
    EXPECT_EQ(changes, 0);
}

// The second press is at window point (12, 16), column 2 of the left arrow, and carries a click
// count of 2. It steps again, so the two clicks give 48.
TEST_F(ScrollHTest, ADoubleClickOnAnArrowStepsTwice) {
    PressAt(2);
    ReleaseAt(2);
    Press(12, 16, kLeftButton, 2);
    ReleaseAt(2);
    EXPECT_EQ(slider.Value(), 48);
}

// Zones follow the pointer: column 2 is the left arrow, 55 the thumb (centred at 54) and 108 the
// right arrow. 100 ms after leaving, the zone and the look reset.
TEST_F(ScrollHTest, HoverZonesAndLeaving) {
    MoveTo(12, 16);
    EXPECT_EQ(slider.zone(), SliderZone::LeftArrow);
    EXPECT_EQ(slider.look(), Look::Hover);
    MoveTo(10 + 55, 16);
    EXPECT_EQ(slider.zone(), SliderZone::Thumb);
    MoveTo(10 + 108, 16);
    EXPECT_EQ(slider.zone(), SliderZone::RightArrow);
    Leave();
    Wait(100);
    EXPECT_EQ(slider.zone(), SliderZone::None);
    EXPECT_EQ(slider.look(), Look::Normal);
}

// At width 25 the track has no room for a thumb (25 < 2 × 13 + 1 = 27). A press between the arrows
// leaves the value and the zone alone but still raises onChange once.
TEST_F(ScrollHTest, WithoutRoomForAThumbAClickBetweenTheArrowsOnlyReportsAChange) {
    ScrollH narrow(form);
    narrow.Move(200, 10, 26, 14);  // W = 25 < 2 H + 1
    narrow.SetMax(10);
    narrow.SetValue(5);
    int narrowChanges = 0;
    narrow.onChange = [&] { ++narrowChanges; };
    EXPECT_FALSE(narrow.ThumbExists());
    MoveTo(212, 16);
    Press(212, 16);
    EXPECT_EQ(narrow.zone(), SliderZone::None);
    EXPECT_EQ(narrow.Value(), 5);
    EXPECT_EQ(narrowChanges, 1);
}

// Disabled, the slider ignores the press, the wheel and the time that would otherwise drive a
// repeat.
TEST_F(ScrollHTest, ADisabledSliderIgnoresEverything) {
    slider.SetEnabled(false);
    PressAt(2);
    WheelAt(60, 16, platform::kWheelNotch);
    Wait(400);
    EXPECT_EQ(slider.Value(), 50);
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace tev::widgets

/*
 * Exercises the List widget through simulated pointer, wheel, key and timed events, checking its
 * model (count, top, hover, bar state, thumb geometry), the selection, the onSelect count and
 * drawn pixels. The ListTest fixture places one list and counts selections, and RowY gives the
 * middle pixel row of a shown row so that clicks land inside it. Each test drives the list only
 * through the fixture's helpers. Wait lets the repeat, leave and pop-up timers run.
 */
#include "widgets/list.h"

#include "widget_test_support.h"

#include <string>

namespace tev::widgets {
namespace {

using platform::kLeftButton;

// A list at (0, 0), 120 x 102 pixels. The test face is 13 pixels high, so rows are 17 pixels and
// six are shown (rows = 5). Row r (with top 0) covers y = 2 + 17 r to 18 + 17 r; the scroll bar
// column is x > 98.
class ListTest : public testing::WidgetTest {
protected:
    // The size set here gives the six shown rows the tests count on. onSelect only counts its
    // calls, so each test can check whether an action raised a selection.
    ListTest() {
        list.Move(0, 0, 120, 102);
        list.onSelect = [this] { ++selections; };
    }
    // Shown row r starts at y = 2 + 17 r and is 17 pixels high, so 10 + 17 r is 8 pixels in; row 1
    // gives y = 27.
    static int RowY(int shownRow) { return 10 + 17 * shownRow; }
    void Fill(int n) {
        // Items are named "item 0" onward, so in a filled list ListText(i) reads back "item i".
        for (int i = 0; i < n; ++i) list.AddItem("item " + std::to_string(i));
    }
    // x = 40 stays left of the scroll bar column (x > 98), so the click lands on a row.
    void ClickRow(int shownRow) { Click(40, RowY(shownRow)); }

    List list{form};
    int selections = 0;
};

// count is 1 with one item and still 1 with two, and it becomes 2 at three. ListMax is the last
// item's index, 0 for one item. Reading past the last item, or at a negative index, yields an
// empty string.
TEST_F(ListTest, CountKeepsTheSpareRowForOneItem) {
    EXPECT_EQ(list.model().count, 0);
    list.AddItem("one");
    EXPECT_EQ(list.model().count, 1);
    EXPECT_EQ(list.ListMax(), 0);
    list.AddItem("two");
    EXPECT_EQ(list.model().count, 1);
    list.AddItem("three");
    EXPECT_EQ(list.model().count, 2);
    EXPECT_EQ(list.ListText(2), "three");
    EXPECT_EQ(list.ListText(3), "");
    EXPECT_EQ(list.ListText(4), "");
    EXPECT_EQ(list.ListText(-1), "");
}

// Pressing only tracks the row. Dragging with the button down moves the hover, and the release
// picks the row under the pointer (2, not the pressed 1) and raises onSelect once.
TEST_F(ListTest, SelectionHappensOnReleaseNotOnPress) {
    Fill(3);
    MoveTo(40, RowY(1));
    EXPECT_EQ(list.model().hover, 1);
    Press(40, RowY(1));
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(selections, 0);
    MoveTo(40, RowY(2), kLeftButton);  // dragging moves the hovered row
    EXPECT_EQ(list.model().hover, 2);
    Release(40, RowY(2));
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(selections, 1);
}

// After a click, leaving with no further move inside the list must still let the list finish its
// leave handling, so within 5 ms no timer is left pending.
TEST_F(ListTest, TheLeaveTimerStopsOnceThePointerIsGoneAfterAClick) {
    Fill(3);
    ClickRow(1);
    MoveTo(300, 250);  // straight out, with no move inside the list after the click
    Wait(5);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);
}

// Clicks on an empty list, and on one emptied by Clear, neither select, hover nor raise onSelect.
TEST_F(ListTest, AnEmptyListIgnoresThePointer) {
    ClickRow(0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.model().hover, -1);
    Fill(3);
    list.Clear();
    ClickRow(1);
    EXPECT_EQ(selections, 0);
}

// Both presses are at x = 110, inside the scroll bar column, so releasing there must leave the
// selection at -1 and raise nothing.
TEST_F(ListTest, ReleasingOverTheScrollBarNeverSelects) {
    Fill(20);
    MoveTo(110, 50);
    Press(110, 50);
    Release(110, 50);
    MoveTo(110, 95);
    Press(110, 95);
    Release(110, 95);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(selections, 0);
}

TEST_F(ListTest, KeysMoveTheSelectionAndKeepItInView) {
    Fill(20);  // rows 0 to 19, six shown
    form.SetFocus(&list);
    namespace keys = platform::keys;
    struct Step {
        int key;
        int selected;
        int top;
        bool raised;
    };
    // Traced: Down from no selection picks 0. PageDown moves five rows: 0 to 5, then 10, which
    // scrolls top to 5 so that row 10 is the last of six shown. Right and Left act like Down and
    // Up. End goes to 19 with top 14. Keys that cannot move the selection away from 0 leave it
    // there and raise nothing.
    const Step steps[] = {
        {keys::kDown, 0, 0, true},       {keys::kPageDown, 5, 0, true},  {keys::kPageDown, 10, 5, true},
        {keys::kRight, 11, 6, true},     {keys::kLeft, 10, 6, true},     {keys::kPageUp, 5, 5, true},
        {keys::kEnd, 19, 14, true},      {keys::kPageUp, 14, 14, true},  {keys::kRight, 15, 14, true},
        {keys::kHome, 0, 0, true},       {keys::kUp, 0, 0, false},       {keys::kLeft, 0, 0, false},
        {keys::kPageUp, 0, 0, false},
    };
    // Each key is checked against the onSelect count taken just before it, so a key that leaves
    // the selection alone must raise nothing.
    for (const Step& step : steps) {
        const int before = selections;
        KeyDown(step.key);
        EXPECT_EQ(list.ListIndex(), step.selected) << "key " << step.key;
        EXPECT_EQ(list.model().top, step.top) << "key " << step.key;
        EXPECT_EQ(selections - before, step.raised ? 1 : 0) << "key " << step.key;
    }
}

// While the button is held on a row, a Down key is ignored and no selection appears.
TEST_F(ListTest, KeysAreIgnoredWhilePressed) {
    Fill(5);
    form.SetFocus(&list);
    MoveTo(40, RowY(1));
    Press(40, RowY(1));
    KeyDown(platform::keys::kDown);
    EXPECT_EQ(list.ListIndex(), -1);
}

// RemoveItem drops the last real item, so with three items ListMax goes from 2 to 1. The spare
// slot after it stays clickable: row 2 selects, with empty text. Extra removals stop at one stored
// slot, with ListMax -1.
TEST_F(ListTest, RemoveItemDropsTheLastAndLeavesTheSpareRowReachable) {
    Fill(3);
    list.RemoveItem();
    EXPECT_EQ(list.ListMax(), 1);
    EXPECT_EQ(list.ListText(1), "item 1");
    EXPECT_EQ(list.model().count, 2);
    ClickRow(2);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.ListText(2), "");
    list.RemoveItem();
    list.RemoveItem();
    list.RemoveItem();  // never below the spare slot
    EXPECT_EQ(list.ListMax(), -1);
    EXPECT_EQ(list.items().size(), 1u);
}

// Scroll moves top by a row delta clamped to 0 to count - rows (19 - 5 = 14). A move that cannot
// change top leaves it as it is, as does any move on a disabled list or on a list too short to
// scroll. A wheel notch toward the user scrolls three rows.
TEST_F(ListTest, ScrollRefusesMovesThatCannotScroll) {
    Fill(20);  // count 19, rows 5: top runs from 0 to 14
    list.Scroll(-1);
    EXPECT_EQ(list.model().top, 0);
    list.Scroll(3);
    EXPECT_EQ(list.model().top, 3);
    list.Scroll(100);
    EXPECT_EQ(list.model().top, 14);
    list.Scroll(1);
    EXPECT_EQ(list.model().top, 14);
    list.Scroll(-20);
    EXPECT_EQ(list.model().top, 0);
    MoveTo(40, 40);
    WheelAt(40, 40, -platform::kWheelNotch);  // toward the user: three rows down
    EXPECT_EQ(list.model().top, 3);
    list.SetEnabled(false);
    list.Scroll(2);
    EXPECT_EQ(list.model().top, 3);

    List shortList(form);
    shortList.Move(200, 0, 120, 102);
    shortList.AddItem("a");
    shortList.AddItem("b");
    shortList.Scroll(1);
    EXPECT_EQ(shortList.model().top, 0);
}

// The first row step happens on the press, the next 300 ms later, then one every 50 ms: top is 1,
// then 2 at 300 and 3 at 350. Dragging off the arrow pauses the repeat. Releasing over a row after
// a bar press selects nothing.
TEST_F(ListTest, TheDownArrowRepeatsAfter300ThenEvery50) {
    Fill(40);
    MoveTo(110, 100);
    Press(110, 100);
    EXPECT_EQ(list.model().barState, BarZone::DownArrowHeld);
    EXPECT_EQ(list.model().top, 1);
    Wait(299);
    EXPECT_EQ(list.model().top, 1);
    Wait(1);
    EXPECT_EQ(list.model().top, 2);
    Wait(50);
    EXPECT_EQ(list.model().top, 3);
    MoveTo(40, 50, kLeftButton);  // off the arrow: the repeat pauses
    EXPECT_EQ(list.model().barState, BarZone::DownArrowHeldOff);
    Wait(200);
    EXPECT_EQ(list.model().top, 3);
    Release(40, 50);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.model().barState, BarZone::None);
}

// With the thumb at 22 to 49, y = 55 lies below it. The press pages top by six rows (0 to 6), and
// the repeat pages on until the thumb reaches the pointer, then stops its timer at top 21.
TEST_F(ListTest, HoldingTheTrackBelowTheThumbPagesUntilTheThumbReachesThePointer) {
    Fill(40);  // count 39, rows 5: the thumb is 27 pixels long and starts at 22
    const int y = 55;
    MoveTo(110, y);
    ASSERT_GT(y, list.model().thumbTop + list.model().thumbLength);
    Press(110, y);
    EXPECT_EQ(list.model().barState, BarZone::TrackBelowHeld);
    EXPECT_EQ(list.model().top, 6);
    Wait(1000);
    EXPECT_FALSE(list.repeatTimer().running());
    const int stopped = list.model().top;
    EXPECT_GT(stopped, 6);
    EXPECT_EQ(stopped, 21);  // the top whose thumb is centred on the pointer, not the end
    Wait(500);
    EXPECT_EQ(list.model().top, stopped);
}

// Grabbing two pixels into the thumb drags it. Dragging far below clamps top to its maximum, 39 -
// 5 = 34, and the release selects nothing.
TEST_F(ListTest, DraggingTheThumbMovesTheTop) {
    Fill(40);
    const int grabY = list.model().thumbTop + 2;
    MoveTo(110, grabY);
    Press(110, grabY);
    EXPECT_EQ(list.model().barState, BarZone::ThumbDragged);
    MoveTo(110, grabY + 20, kLeftButton);
    EXPECT_GT(list.model().top, 0);
    MoveTo(110, 500, kLeftButton);
    EXPECT_EQ(list.model().top, 34);
    Release(110, 500);
    EXPECT_EQ(list.ListIndex(), -1);
}

// Hovering the row whose text is wider than the list shows its pop-up within 3 ms, with no timer
// left running. Moving to a short row hides it, and none returns.
TEST_F(ListTest, ALongRowShowsItsPopUpWhileHovered) {
    list.AddItem("short");
    list.AddItem("a row far too long to be shown in one hundred and twenty pixels");
    list.AddItem("end");
    MoveTo(40, RowY(1));
    Wait(3);
    EXPECT_EQ(list.popupRow(), 1);
    EXPECT_EQ(toolkit.MillisecondsToNextTimer(), -1);  // nothing left to do while the pointer rests
    MoveTo(40, RowY(0));
    EXPECT_EQ(list.popupRow(), -1);
    Wait(3);
    EXPECT_EQ(list.popupRow(), -1);  // the short row needs none
}

// Clicking row 0 changes its pixel at (60, 4). Row 1 was added with empty text and a last argument
// of 1, and its middle (y = 27) differs from the pixel 4 higher, where the separator is checked.
TEST_F(ListTest, TheSelectedRowIsInvertedAndSeparatorsAreDrawn) {
    list.AddItem("aaa");
    list.AddItem("", -1, -1, -1, 1);
    list.AddItem("ccc");
    const render::Color before = render::GetPixel(list.surface(), 60, 4);
    ClickRow(0);
    // Leaving and waiting before the read means the compared pixel is drawn after the pointer has
    // gone.
    Leave();
    Wait(5);
    EXPECT_NE(render::GetPixel(list.surface(), 60, 4), before);
    EXPECT_NE(render::GetPixel(list.surface(), 50, 2 + 17 + 8), render::GetPixel(list.surface(), 50, 2 + 17 + 4));
}

}  // namespace
}  // namespace tev::widgets

/*
 * Tests RigWindow through a headless platform, with RigSession defined in this file so that its
 * state lives in a SessionBook that tests read and set through the global book. The fixture loads
 * a one-part definition and the sample bitmap into an engine and seeds three parts. It builds the
 * window either on the test's toolkit at scale 1 or on its own toolkit at another scale. Post,
 * Key, Type and Drag queue platform events in logical points and pump them into the window, and
 * ColumnX and RowY turn image pixels into those points. The tests cover drags, keys, field entry,
 * hovering and selecting, the drawn look, and zoom and scrolling at scale 2.
 */
#include "app/rig_session.h"
#include "app/rig_window.h"
#include "canvas_digest.h"
#include "engine/engine.h"
#include "formats/bmp_reader.h"
#include "platform/none/headless_platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tev::app {

namespace {

// What the window's session received: the parts' values, its undo steps, saves and drags.
struct SessionBook {
    std::vector<model::PartRig> rigs;
    std::vector<std::string> names;
    // Each entry is a copy of the whole part table taken before a change; Undo and Redo move
    // tables between the two stacks.
    std::vector<std::vector<model::PartRig>> undo;
    std::vector<std::vector<model::PartRig>> redo;
    std::vector<model::PartRig> saved;
    std::string note;
    // The number of open drags, and whether the current drag has already pushed its undo step.
    int openDrags = 0;
    bool dragStepTaken = false;
    int saves = 0;
    // Makes Save throw, so the window's error path can be tested.
    bool failSave = false;
};
// RigSession's constructor sets this and its destructor clears it; the fixture's session is a
// member built before the window, so book is valid in the fixture's constructor body.
SessionBook* book = nullptr;

// A layer beyond this is refused, as the definition editor refuses values the reader would.
constexpr std::int32_t kLayerLimit = 1000;

}  // namespace

// The session of these tests: it keeps the values in memory with whole-table undo steps.
struct RigSession::State : SessionBook {};

// The engine, file and name are ignored; the table stays empty until the fixture fills book.
RigSession::RigSession(engine::Engine&, std::filesystem::path, std::string) : state_(std::make_unique<State>()) {
    book = state_.get();
}
RigSession::~RigSession() { book = nullptr; }
std::int32_t RigSession::PartCount() const { return static_cast<std::int32_t>(state_->rigs.size()); }
// Parts are 1-based; at() throws std::out_of_range for 0 or for any number past the table.
const std::string& RigSession::PartName(std::int32_t part) const { return state_->names.at(static_cast<std::size_t>(part - 1)); }
model::PartRig RigSession::Rig(std::int32_t part) const { return state_->rigs.at(static_cast<std::size_t>(part - 1)); }
void RigSession::Apply(std::int32_t part, const model::PartRig& rig) {
    // The check runs before any state is touched, so a refused value leaves no undo step and no
    // note.
    if (rig.layer > kLayerLimit) throw Error(6, "Overflow: layer");
    State& s = *state_;
    // Outside a drag every Apply snapshots the whole table; inside one, only the first Apply after
    // BeginDrag does. Example: BeginDrag, Apply, Apply, EndDrag leaves one undo entry. A call with
    // an unchanged value still takes a step here.
    if (s.openDrags == 0 || !s.dragStepTaken) s.undo.push_back(s.rigs);
    // This is true only while a drag is open, so the next Apply after the drag ends takes a
    // snapshot again.
    s.dragStepTaken = s.openDrags > 0;
    // Any new change makes the undone steps unreachable.
    s.redo.clear();
    s.rigs.at(static_cast<std::size_t>(part - 1)) = rig;
    s.note = "part " + std::to_string(part) + " changed";
    if (onChanged) onChanged();
}
void RigSession::BeginDrag() {
    // Resetting dragStepTaken gives each new drag its own undo step, even when one drag directly
    // follows another.
    ++state_->openDrags;
    state_->dragStepTaken = false;
}
void RigSession::EndDrag() { --state_->openDrags; }
bool RigSession::Undo() {
    State& s = *state_;
    if (s.undo.empty()) return false;
    // The current table goes to redo and the last snapshot becomes current; neither Undo nor Redo
    // calls onChanged.
    s.redo.push_back(s.rigs);
    s.rigs = s.undo.back();
    s.undo.pop_back();
    return true;
}
bool RigSession::Redo() {
    State& s = *state_;
    if (s.redo.empty()) return false;
    s.undo.push_back(s.rigs);
    s.rigs = s.redo.back();
    s.redo.pop_back();
    return true;
}
bool RigSession::CanUndo() const { return !state_->undo.empty(); }
bool RigSession::CanRedo() const { return !state_->redo.empty(); }
// Compares the whole table with the one at the last Save. The fixture sets saved to the seeded
// parts, so a fresh window starts clean, and undoing back to a saved state is clean again.
bool RigSession::Dirty() const { return state_->rigs != state_->saved; }
void RigSession::Save() {
    // The throw comes before saved or saves change, so a failed save leaves the session dirty; the
    // keys test expects the window to hand number 75 to onError.
    if (state_->failSave) throw Error(75, "Path/File access error: chars/swing.ini");
    state_->saved = state_->rigs;
    ++state_->saves;
}
const std::string& RigSession::Note() const { return state_->note; }

}  // namespace tev::app

namespace tev::model {
// Google Test finds this by argument-dependent lookup in PartRig's namespace and uses it to print
// both sides of a failed comparison of parts.
void PrintTo(const PartRig& r, std::ostream* out) {
    *out << "rect " << r.rect[0] << "," << r.rect[1] << "," << r.rect[2] << "," << r.rect[3] << " center " << r.center[0]
         << "," << r.center[1] << " pos " << r.pos[0] << "," << r.pos[1] << " angle " << r.angle << " scale "
         << r.scale[0] << "," << r.scale[1] << " layer " << r.layer;
}
}  // namespace tev::model

namespace tev::app {
namespace {

using platform::EventType;
using model::PartRig;

// Hands the platform's events to a window with a toolkit of its own, as its owner does.
struct EventRouter : platform::EventSink {
    explicit EventRouter(RigWindow& w) : window(w) {}
    void OnEvent(const platform::Event& e) override { window.HandleEvent(e); }
    RigWindow& window;
};

// The engine's definition has one part under the root, cut from 20.bmp; the window's part table
// comes from book instead.
constexpr const char* kDefinition =
    "tev v1.00\nbeginpart[0]\n  res = 20.bmp\n  max = 1\n"
    "  beginpart[1] arm\n    layer = 1\n    parent = 0\n    rect = 4, 4, 30, 40\n    center = 15, 37\n  endpart\n"
    "endpart\n";

// Part 1 (body) and part 2 (arm, a layer higher) overlap at image pixels 30..49 x 20..39; part 3
// (leg) lies apart.
PartRig MakeRig(std::array<std::int32_t, 4> rect, std::array<std::int32_t, 2> center, std::int32_t layer) {
    PartRig rig;
    rig.rect = rect;
    rig.center = center;
    rig.layer = layer;
    return rig;
}
// Rects are x, y, width and height in image pixels, and centers are relative to the rect's corner.
// The body covers 10..49 x 10..39 with its pivot on pixel (30, 25), the arm covers 30..49 x
// 20..39, and the leg covers 100..109 x 50..59.
const std::vector<PartRig> kRigs = {MakeRig({10, 10, 40, 30}, {20, 15}, 1), MakeRig({30, 20, 20, 20}, {5, 5}, 2),
                                    MakeRig({100, 50, 10, 10}, {2, 2}, 0)};

class RigWindowTest : public ::testing::Test {
protected:
    // ownScale 0: the window shares the test's toolkit (at 1x); else it has its own at that scale.
    explicit RigWindowTest(int ownScale = 0) : toolkit(platform, 1) {
        const auto chars = std::filesystem::path(TEV_SOURCE_DIR) / "data" / "chars";
        engine.LoadFromMemory(kDefinition, "chars/swing.ini", formats::ReadBmpFile(chars / "20.bmp", "20.bmp"));
        // Seeding saved with the same parts makes the session clean at the start.
        book->rigs = book->saved = kRigs;
        book->names = {"body", "arm", "leg"};
        window = ownScale == 0 ? std::make_unique<RigWindow>(toolkit, session, engine)
                               : std::make_unique<RigWindow>(platform, session, engine, ownScale);
        // Errors are recorded by number and closes are counted, for the tests to check.
        window->onError = [this](const Error& e) { errors.push_back(e.number()); };
        window->onClosed = [this] { ++closed; };
        // One pump draws the first frame before any test acts.
        Pump();
    }

    void Pump() {
        // At scale 1 the test's toolkit owns the window; otherwise the events are fed to the
        // window's own toolkit through EventRouter and the window is presented.
        if (window->form.scale() == 1) {
            toolkit.Pump();
            return;
        }
        EventRouter router(*window);
        platform.PumpEvents(router);
        window->Present();
    }

    void Post(EventType type, int x, int y, int buttonOrKey = 0, int shift = 0) {
        platform::Event e;
        e.type = type;
        e.windowId = window->form.window().Id();
        // Logical points are multiplied by the form's scale, so tests use the same coordinates at
        // 1x and 2x.
        e.x = x * window->form.scale();
        e.y = y * window->form.scale();
        // The pressed button goes with down and up, the held-buttons mask with a move (a drag
        // passes kLeftButton), and the key only with key events.
        e.button = type == EventType::MouseDown || type == EventType::MouseUp ? buttonOrKey : 0;
        e.buttons = type == EventType::MouseMove ? buttonOrKey : 0;
        e.key = type == EventType::KeyDown || type == EventType::KeyUp ? buttonOrKey : 0;
        e.shift = shift;
        platform.Post(e);
        // Each event is pumped at once, so the next call sees its effects.
        Pump();
    }
    void Key(int key, int shift = 0) {
        Post(EventType::KeyDown, 0, 0, key, shift);
        Post(EventType::KeyUp, 0, 0, key, shift);
    }
    void Type(const std::string& text) {
        platform::Event e;
        e.type = EventType::TextInput;
        e.windowId = window->form.window().Id();
        e.text = text;
        platform.Post(e);
        Pump();
    }
    void Drag(int x0, int y0, int x1, int y1) {
        // The first move places the pointer so it hovers at the start; the midpoint uses integer
        // division, and the drag makes two moves with the button held before release.
        Post(EventType::MouseMove, x0, y0);
        Post(EventType::MouseDown, x0, y0, platform::kLeftButton);
        Post(EventType::MouseMove, (x0 + x1) / 2, (y0 + y1) / 2, platform::kLeftButton);
        Post(EventType::MouseMove, x1, y1, platform::kLeftButton);
        Post(EventType::MouseUp, x1, y1, platform::kLeftButton);
    }
    // The window's logical point where the image's column (row) begins, as rig_window.h tells it.
    int ColumnX(std::int64_t px) const {
        const rig::View& v = window->canvas().view();
        // Example: with zoom 2 and originX 0, column 30 begins 60 points right of kViewLeft.
        return static_cast<int>(RigWindow::kViewLeft + (px - v.originX) * v.zoom);
    }
    int RowY(std::int64_t py) const {
        const rig::View& v = window->canvas().view();
        return static_cast<int>(RigWindow::kViewTop + (py - v.originY) * v.zoom);
    }
    // Types into a field and ends with Enter or Esc.
    void Enter(int field, const std::string& text, int key = platform::keys::kEnter) {
        const RigWindow::Box box = RigWindow::FieldBox(field);
        // Clicking 5 points inside the box focuses the field, and Ctrl+A selects its old text so
        // the typed text replaces it.
        Post(EventType::MouseDown, box.x + 5, box.y + 5, platform::kLeftButton);
        Post(EventType::MouseUp, box.x + 5, box.y + 5, platform::kLeftButton);
        Key('A', platform::kCtrlKey);
        Type(text);
        Key(key);
    }
    // The headless platform's windows are HeadlessWindow, so the cast gives access to the title.
    std::string Title() { return static_cast<platform::HeadlessWindow&>(window->form.window()).title(); }

    platform::HeadlessPlatform platform;
    widgets::Toolkit toolkit;
    engine::Engine engine{std::filesystem::temp_directory_path()};
    RigSession session{engine, "swing.ini", "chars/swing.ini"};
    std::unique_ptr<RigWindow> window;
    std::vector<std::int32_t> errors;
    int closed = 0;
};

TEST_F(RigWindowTest, EachDragIsOneStepOfTheSelectedPart) {
    // Body at zoom 2: rectangle 10..49 x 10..39, pivot on pixel (30, 25).
    struct Case {
        const char* what;
        int x0, y0, x1, y1;  // in image pixels of the documented geometry, drawn to view points below
        PartRig expected;
    };
    const PartRig body = kRigs[0];
    // One point past the pixel's start lands inside the pivot pixel at zoom 2.
    const int pivotX = ColumnX(30) + 1;
    const int pivotY = RowY(25) + 1;
    // Edges are grabbed at the column or row just past them. The right edge moved 50 to 55 widens
    // the rect from 40 to 45. The left edge moved 10 to 14 gives x 14 and width 36, and the pivot
    // x goes from 20 to 16 so it stays on pixel 30. The top edge dragged to row 90 stops one row
    // above the bottom, giving y 39, height 1 and pivot y -14 (39 - 14 = 25). A pivot drag of -6,
    // +8 points is -3, +4 pixels at zoom 2.
    const Case cases[] = {
        {"right edge", ColumnX(50), RowY(20), ColumnX(55), RowY(20), MakeRig({10, 10, 45, 30}, {20, 15}, 1)},
        {"left edge keeps the pivot", ColumnX(10), RowY(20), ColumnX(14), RowY(20), MakeRig({14, 10, 36, 30}, {16, 15}, 1)},
        {"bottom-right corner", ColumnX(50), RowY(40), ColumnX(48), RowY(43), MakeRig({10, 10, 38, 33}, {20, 15}, 1)},
        {"top edge no farther than one row", ColumnX(20), RowY(10), ColumnX(20), RowY(90), MakeRig({10, 39, 40, 1}, {20, -14}, 1)},
        {"pivot", pivotX, pivotY, pivotX - 6, pivotY + 8, MakeRig({10, 10, 40, 30}, {17, 19}, 1)},
        {"inside", ColumnX(15), RowY(35), ColumnX(22), RowY(32), MakeRig({17, 7, 40, 30}, {20, 15}, 1)},
    };
    for (const Case& c : cases) {
        // Resetting the table and history and then calling Refresh makes each case start from the
        // seeded body, with the window showing it.
        book->rigs = kRigs;
        book->undo.clear();
        window->Refresh();
        Drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(book->rigs[0], c.expected) << c.what;
        EXPECT_EQ(book->undo.size(), 1u) << c.what;
        EXPECT_EQ(book->openDrags, 0) << c.what;
        EXPECT_EQ(window->field(RigWindow::kRectW).GetText(), std::to_string(c.expected.rect[2])) << c.what;
        // Ctrl+Z must restore the body, which shows that the whole drag was one step.
        Key('Z', platform::kCtrlKey);
        EXPECT_EQ(book->rigs[0], body) << c.what;
    }
}

TEST_F(RigWindowTest, KeysMoveZoomUndoRedoAndSave) {
    struct Case {
        int key;
        int shift;
        std::array<std::int32_t, 2> rectAt;
        std::array<std::int32_t, 2> pivot;
        int zoom;
    };
    using namespace platform::keys;
    const int ctrl = platform::kCtrlKey;
    // Arrow keys move the rect by 1, or by 10 with Shift; with Alt they move the pivot instead.
    // Plus and Add zoom in and Subtract zooms out. Zoom is no undo step, so the two Ctrl+Z undo
    // the two pivot moves at zoom 3, after which Ctrl+Y and Ctrl+Shift+Z each redo one.
    const Case cases[] = {
        {kRight, 0, {11, 10}, {20, 15}, 2},
        {kDown, platform::kShiftKey, {11, 20}, {20, 15}, 2},
        {kLeft, platform::kAltKey, {11, 20}, {19, 15}, 2},
        {kUp, platform::kAltKey | platform::kShiftKey, {11, 20}, {19, 5}, 2},
        {kOemPlus, 0, {11, 20}, {19, 5}, 3},
        {kAdd, 0, {11, 20}, {19, 5}, 4},
        {kSubtract, 0, {11, 20}, {19, 5}, 3},
        {'Z', ctrl, {11, 20}, {19, 15}, 3},
        {'Z', ctrl, {11, 20}, {20, 15}, 3},
        {'Y', ctrl, {11, 20}, {19, 15}, 3},
        {'Z', ctrl | platform::kShiftKey, {11, 20}, {19, 5}, 3},
    };
    for (const Case& c : cases) {
        Key(c.key, c.shift);
        const PartRig& rig = book->rigs[0];
        EXPECT_EQ((std::array<std::int32_t, 2>{rig.rect[0], rig.rect[1]}), c.rectAt) << c.key << "/" << c.shift;
        EXPECT_EQ(rig.center, c.pivot) << c.key << "/" << c.shift;
        EXPECT_EQ(window->canvas().view().zoom, c.zoom) << c.key << "/" << c.shift;
    }
    // The title's star follows Dirty.
    EXPECT_EQ(Title(), "Rig: swing.ini *");
    Key('S', ctrl);
    EXPECT_EQ(book->saves, 1);
    EXPECT_EQ(Title(), "Rig: swing.ini");
    book->failSave = true;
    Key('S', ctrl);
    // The failed save reaches onError once, with number 75.
    EXPECT_EQ(errors, (std::vector<std::int32_t>{75}));
    Key(platform::keys::kEscape);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window->form.window().Visible());
}

TEST_F(RigWindowTest, FieldsApplyOnEnterAndRevertOnEsc) {
    struct Case {
        int field;
        const char* typed;
        int key;
        const char* shown;  // the field afterwards
    };
    using platform::keys::kEnter;
    using platform::keys::kEscape;
    // Esc restores RectY's 10. "abc" is not taken, so the layer shows 1 again with no error
    // reported, while 5000 gets error 6 and also shows 1. " +3 " is read as 3.
    const Case cases[] = {
        {RigWindow::kRectX, "17", kEnter, "17"},      {RigWindow::kRectY, "5", kEscape, "10"},
        {RigWindow::kOffsetY, "-8", kEnter, "-8"},    {RigWindow::kAngle, "12.5", kEnter, "12.5"},
        {RigWindow::kScaleY, "0.25", kEnter, "0.25"}, {RigWindow::kLayer, "abc", kEnter, "1"},
        {RigWindow::kLayer, "5000", kEnter, "1"},     {RigWindow::kPivotX, " +3 ", kEnter, "3"},
    };
    for (const Case& c : cases) {
        Enter(c.field, c.typed, c.key);
        EXPECT_EQ(window->field(c.field).GetText(), c.shown) << c.typed;
    }
    PartRig expected = kRigs[0];
    expected.rect[0] = 17;
    expected.pos[1] = -8;
    expected.angle = 12.5f;
    expected.scale[1] = 0.25f;
    expected.center[0] = 3;
    EXPECT_EQ(book->rigs[0], expected);
    // Five applied values make five steps; Esc and refused entries add none.
    EXPECT_EQ(book->undo.size(), 5u);
    EXPECT_EQ(errors, (std::vector<std::int32_t>{6}));
    // The arrow keys in a field move its caret, not the part.
    Key(platform::keys::kLeft);
    EXPECT_EQ(book->rigs[0], expected);
}

TEST_F(RigWindowTest, HoverNamesAndClickSelectsTheTopmostPart) {
    // The overlap of body and arm: the selected part first, else the higher layer.
    struct Case {
        std::int32_t selectedBefore;
        int px, py;
        std::int32_t selectedAfter;
        const char* status;
    };
    // At the overlap (40, 30) the selected body keeps the click, but with the leg selected the arm
    // wins, being one layer higher; (12, 12) lies on the body only and (104, 54) on the leg only.
    const Case cases[] = {
        {1, 40, 30, 1, "part 1: body"},
        {3, 40, 30, 2, "part 2: arm"},
        {2, 12, 12, 1, "part 1: body"},
        {1, 104, 54, 3, "part 3: leg"},
    };
    for (const Case& c : cases) {
        window->Select(c.selectedBefore);
        Post(EventType::MouseMove, ColumnX(0), RowY(0));  // no part there
        Post(EventType::MouseMove, ColumnX(c.px), RowY(c.py));
        EXPECT_EQ(window->status().text(), c.status) << c.px;
        Post(EventType::MouseDown, ColumnX(c.px), RowY(c.py), platform::kLeftButton);
        Post(EventType::MouseUp, ColumnX(c.px), RowY(c.py), platform::kLeftButton);
        EXPECT_EQ(window->Selected(), c.selectedAfter) << c.px;
        // List rows are 0-based while parts start at 1.
        EXPECT_EQ(window->parts().ListIndex(), c.selectedAfter - 1) << c.px;
        EXPECT_EQ(window->field(RigWindow::kRectX).GetText(),
                  std::to_string(kRigs[static_cast<std::size_t>(c.selectedAfter - 1)].rect[0]));
    }
    // Off the image no part is named.
    Post(EventType::MouseMove, RigWindow::kListLeft, RigWindow::kFieldTop - 4);
    platform.AdvanceClock(1000);
    Pump();
    EXPECT_EQ(window->canvas().hovered(), 0);
    EXPECT_EQ(window->status().text(), "");
    // With the keyboard on the list, down chooses the next part instead of moving one.
    Post(EventType::MouseDown, RigWindow::kListLeft + 20, RigWindow::kListTop + 4, platform::kLeftButton);
    Post(EventType::MouseUp, RigWindow::kListLeft + 20, RigWindow::kListTop + 4, platform::kLeftButton);
    EXPECT_EQ(window->Selected(), 1);
    Key(platform::keys::kDown);
    EXPECT_EQ(window->Selected(), 2);
    EXPECT_TRUE(book->undo.empty());  // selecting changes nothing
}

// The window's look in one number, with the arm selected and the pointer over the body.
TEST_F(RigWindowTest, TheWindowLooksAsBefore) {
    window->Select(2);
    Post(EventType::MouseMove, ColumnX(12), RowY(12));
    // A hash of the drawn canvas; any change to the drawing changes it.
    EXPECT_EQ(testing::CanvasDigest(window->form.canvas()), "09cb2a18ce391967");
    EXPECT_EQ(Title(), "Rig: swing.ini");
}

class RigWindowAtScale2Test : public RigWindowTest {
protected:
    RigWindowAtScale2Test() : RigWindowTest(2) {}
};

TEST_F(RigWindowAtScale2Test, CtrlWheelZoomsAboutThePointerAndTheImageScrolls) {
    // Builds the wheel event directly at scale 2, with notches times kWheelNotch as its delta.
    const auto wheel = [this](int x, int y, int notches, int shift) {
        platform::Event e;
        e.type = EventType::MouseWheel;
        e.windowId = window->form.window().Id();
        e.x = x * 2;
        e.y = y * 2;
        e.wheelDelta = notches * platform::kWheelNotch;
        e.shift = shift;
        platform.Post(e);
        Pump();
    };
    // Image pixel (60, 30) stays under the pointer from 2x to 8x (and no farther).
    const int x = ColumnX(60) + 1;
    const int y = RowY(30) + 1;
    Post(EventType::MouseMove, x, y);
    // Seven notches with Ctrl would go past 8x, so the zoom stops there, with pixel (60, 30) still
    // under the pointer.
    wheel(x, y, 7, platform::kCtrlKey);
    const rig::View& view = window->canvas().view();
    EXPECT_EQ(view.zoom, 8);
    EXPECT_EQ(rig::ImageX(view, x - RigWindow::kViewLeft), 60);
    EXPECT_EQ(rig::ImageY(view, y - RigWindow::kViewTop), 30);
    // The wheel turned away scrolls up, toward the user down; with Shift sideways. A notch is 40
    // view pixels.
    const rig::View before = view;
    // At zoom 8 a notch of 40 view pixels is 5 image pixels: a notch away lowers originY by 5, and
    // a notch toward the user with Shift raises originX by 5.
    wheel(x, y, 1, 0);
    wheel(x, y, -1, platform::kShiftKey);
    EXPECT_EQ(view.originY, before.originY - 5);
    EXPECT_EQ(view.originX, before.originX + 5);
    // The leg lies right of the view; chosen in the list, it is scrolled to the view's middle.
    Post(EventType::MouseDown, RigWindow::kListLeft + 20, RigWindow::kListTop + 4, platform::kLeftButton);
    Post(EventType::MouseUp, RigWindow::kListLeft + 20, RigWindow::kListTop + 4, platform::kLeftButton);
    Key(platform::keys::kDown);
    Key(platform::keys::kDown);
    EXPECT_EQ(window->Selected(), 3);
    // The leg's 10 columns are centred in the kViewWidth / 8 columns visible at zoom 8, and its
    // rows 50..59 lie within the view.
    EXPECT_EQ(view.originX, 100 - (RigWindow::kViewWidth / 8 - 10) / 2);
    EXPECT_LE(view.originY, 50);
    EXPECT_GE(view.originY + RigWindow::kViewHeight / 8, 60);
    Key(platform::keys::kUp);
    Key(platform::keys::kUp);
    // The drawn window holds the image at that place: a drag there at scale 2 reaches the session.
    Drag(ColumnX(50), RowY(20), ColumnX(53), RowY(20));
    // At zoom 8 the three columns between ColumnX(50) and ColumnX(53) widen the body from 40 to
    // 43.
    EXPECT_EQ(book->rigs[0].rect[2], 43);
}

}  // namespace
}  // namespace tev::app

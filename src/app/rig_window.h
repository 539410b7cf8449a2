#pragma once

#include "app/rig/rig_canvas.h"
#include "app/rig/status_text.h"
#include "base/error.h"
#include "widgets/button.h"
#include "widgets/form.h"
#include "widgets/list.h"
#include "widgets/text_box.h"
#include "widgets/toolkit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tev::engine {
class Engine;
}

namespace tev::app {

class RigSession;

// The rig editor: an owned window of the main window on the loaded character's definition. It shows
// the part image (1x to 8x, scrolled) with the parts list beside it; the selected part's rectangle
// and pivot are drawn over the image and dragged there, and number fields take typed values. Every
// change goes through the RigSession, which applies it to the engine and keeps the undo steps.
//
// Mouse: a left press on the selected part's pivot cross drags the pivot, on an edge or a corner
// resizes the rectangle (the pivot stays on its image pixel), inside it moves the rectangle; a press
// elsewhere selects the part whose rectangle holds the point (the topmost: highest layer, then the
// later part). A drag is one undo step. The wheel scrolls (Shift: sideways), Ctrl+wheel zooms about
// the pointer, the right or middle button drags the image around. Hovering names the part under the
// pointer in the status line.
// Keys (unless a number field has the keyboard): arrows move the rectangle by a pixel (Shift: ten),
// with Alt they move the pivot (up and down choose a part while the list has the keyboard); + and -
// zoom keeping the view's top-left pixel; Esc closes the window. Everywhere: Ctrl+Z undo, Ctrl+Y and
// Ctrl+Shift+Z redo, Ctrl+S save. In a field Enter applies the typed value and Esc shows the value
// in force again. The image has the keyboard when the window opens and after a click on it.
//
// The window leaves RigSession::onChanged to its owner, who calls Refresh from it; it closes before
// the engine loads another character, since it shows the engine's part image.
//
// Geometry for tests, in logical pixels (the window and every position times its scale on screen):
// the image pixel (px, py) fills the square of Z x Z whose top-left corner lies at
//   (kViewLeft + (px - originX) * Z, kViewTop + (py - originY) * Z),
// Z being the zoom (kStartZoom when the window opens) and (originX, originY) the image pixel at the
// view's corner (0, 0 when it opens; canvas().view() tells all three). Choosing a part in the list
// scrolls its rectangle into view. Field f lies at FieldBox(f),
// the list at kList*, the buttons at ButtonBox(b).
class RigWindow {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 420;
    static constexpr int kStatusHeight = 16;
    static constexpr int kViewLeft = 8;
    static constexpr int kViewTop = 8;
    static constexpr int kViewWidth = 352;
    static constexpr int kViewHeight = kHeight - kStatusHeight - 2 * kViewTop;
    static constexpr int kStartZoom = rig::RigCanvas::kStartZoom;
    static constexpr int kListLeft = 368;
    static constexpr int kListTop = 8;
    static constexpr int kListWidth = 184;
    static constexpr int kListHeight = 150;

    // The number fields, and the row each stands in (rect, pivot, offset, angle, scale, layer).
    enum Field : int {
        kRectX, kRectY, kRectW, kRectH, kPivotX, kPivotY, kOffsetX, kOffsetY, kAngle, kScaleX, kScaleY, kLayer,
        kFieldCount
    };
    static constexpr int kFieldTop = 166;
    static constexpr int kFieldPitch = 24;
    static constexpr int kFieldLeft = 412;
    static constexpr int kFieldStep = 35;
    static constexpr int kFieldWidth = 33;
    static constexpr int kFieldHeight = 21;
    struct Box {
        int x, y, w, h;
    };
    static constexpr int FieldRow(int field) {
        return field < kPivotX ? 0 : field < kOffsetX ? 1 : field < kAngle ? 2 : field < kScaleX ? 3 : field < kLayer ? 4 : 5;
    }
    static constexpr int FieldColumn(int field) {
        constexpr int kFirst[] = {kRectX, kPivotX, kOffsetX, kAngle, kScaleX, kLayer};
        return field - kFirst[FieldRow(field)];
    }
    static constexpr Box FieldBox(int field) {
        return {kFieldLeft + FieldColumn(field) * kFieldStep, kFieldTop + FieldRow(field) * kFieldPitch, kFieldWidth,
                kFieldHeight};
    }
    enum Command : int { kUndo, kRedo, kSave, kCommandCount };
    static constexpr Box ButtonBox(int command) { return {kListLeft + command * 62, 318, 60, 25}; }

    // Shares the main window's toolkit: the window's events, timers and presentation run in its loop.
    RigWindow(widgets::Toolkit& toolkit, RigSession& session, const engine::Engine& engine);
    // A window with a toolkit of its own at `scale`: its owner hands it events (HandleEvent) and
    // presents it (Present).
    RigWindow(platform::Platform& platform, RigSession& session, const engine::Engine& engine, int scale);
    ~RigWindow();
    RigWindow(const RigWindow&) = delete;
    RigWindow& operator=(const RigWindow&) = delete;

    // Takes an event addressed to this window; false for any other window's.
    bool HandleEvent(const platform::Event& event);
    // Fires the own toolkit's due timers (if it has one) and presents what changed.
    void Present();
    // Hides the window and calls onClosed. The frame's close button does the same.
    void Close();

    // Reads the parts' values, the title and the fields from the session again; the owner calls it
    // from RigSession::onChanged for changes made elsewhere (the window calls it after its own).
    void Refresh();
    // Selects a part (1 to PartCount; others select none) for the marks, the fields and the keys.
    void Select(std::int32_t part);
    std::int32_t Selected() const { return selected_; }
    std::string Title() const;

    rig::RigCanvas& canvas() { return *canvas_; }
    widgets::List& parts() { return *parts_; }
    widgets::Text& field(int f) { return *fields_[static_cast<std::size_t>(f)]; }
    widgets::Button& command(int c) { return *commands_[static_cast<std::size_t>(c)]; }
    rig::StatusText& status() { return *status_; }

    // A failed change or save (the main window shows it as its other errors); without one the status
    // line says it. Closed: after Close, from inside the window's handlers, so the owner retires the
    // window there and destroys it later.
    std::function<void(const Error&)> onError;
    std::function<void()> onClosed;

private:
    std::unique_ptr<widgets::Toolkit> ownToolkit_;

public:
    widgets::Form form;

private:
    void Build();
    void PaintLabels(render::Picture& canvas);
    bool HandleKey(const platform::Event& e);
    bool HandleFieldKey(int field, int key);
    void ZoomBy(int steps);
    // Applies new values to the selected part as one step (or a move of the open drag).
    void Apply(const model::PartRig& rig);
    void Nudge(int key, int shift);
    void ApplyField(int field);
    void FillFields();
    void Guarded(const std::function<void()>& action);
    void Report(const Error& error);
    void ShowHover(std::int32_t part);
    int FocusedField() const;

    RigSession& session_;
    const engine::Engine& engine_;
    std::shared_ptr<const render::Font> labelFont_;
    std::unique_ptr<rig::RigCanvas> canvas_;
    std::unique_ptr<widgets::List> parts_;
    std::array<std::unique_ptr<widgets::Text>, kFieldCount> fields_;
    std::array<std::unique_ptr<widgets::Button>, kCommandCount> commands_;
    std::unique_ptr<rig::StatusText> status_;
    std::int32_t selected_ = 0;
    // A field typed into since it was last filled, applied or reverted; Refresh leaves it as typed.
    std::array<bool, kFieldCount> typed_{};
    bool filling_ = false;
    bool dragOpen_ = false;
};

}  // namespace tev::app

/*
 * Builds and runs the rig window: a canvas over the engine's part picture, a list of the parts,
 * twelve text fields for the selected part's values, Undo, Redo and Save buttons and a status
 * line. Every edit becomes a whole PartRig passed to Apply and from there to the RigSession,
 * whether it comes from a canvas drag, an arrow-key nudge or a field confirmed with Enter. Guarded
 * catches the session's errors and then calls Refresh, which rereads every part and redraws the
 * canvas, fields, buttons and title. typed_ marks fields the user has edited so that a refresh
 * leaves their text alone while they keep focus.
 */
#include "app/rig_window.h"

#include "app/main_controls.h"
#include "app/rig_session.h"
#include "engine/engine.h"
#include "platform/system_colors.h"
#include "widgets/drawing.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace tev::app {

namespace {

// kFieldNames is indexed by field number in ApplyField, so its order must follow the RigWindow
// field constants.
constexpr const char* kRowLabels[] = {"rect", "pivot", "offset", "angle", "scale", "layer"};
constexpr const char* kFieldNames[] = {"rect x", "rect y", "rect width", "rect height", "pivot x", "pivot y",
                                       "offset x", "offset y", "angle", "scale x", "scale y", "layer"};
constexpr const char* kCommandCaptions[] = {"Undo", "Redo", "Save"};

// The angle and the two scales are floats; every other field holds a whole number.
bool IsRealField(int field) {
    return field == RigWindow::kAngle || field == RigWindow::kScaleX || field == RigWindow::kScaleY;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // A leading '+' is dropped because from_chars refuses it; a lone "+" stays and then fails to
    // parse.
    if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
    return text;
}

// The text a field shows: whole numbers as they are, reals with at most four decimals and no
// trailing zeros.
std::string RealText(float value) {
    char buffer[64];
    // 1.5 prints "1.5000" and ends as "1.5"; 2 gives "2.0000", then "2.", then "2"; -0.00001 gives
    // "-0.0000", then "-0", which becomes "0".
    std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
    std::string text(buffer);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

// Returns null for the three real fields, so callers dereference it only after RealOf has returned
// null.
std::int32_t* IntOf(model::PartRig& rig, int field) {
    switch (field) {
        case RigWindow::kRectX: return &rig.rect[0];
        case RigWindow::kRectY: return &rig.rect[1];
        case RigWindow::kRectW: return &rig.rect[2];
        case RigWindow::kRectH: return &rig.rect[3];
        case RigWindow::kPivotX: return &rig.center[0];
        case RigWindow::kPivotY: return &rig.center[1];
        case RigWindow::kOffsetX: return &rig.pos[0];
        case RigWindow::kOffsetY: return &rig.pos[1];
        case RigWindow::kLayer: return &rig.layer;
        default: return nullptr;
    }
}

float* RealOf(model::PartRig& rig, int field) {
    if (field == RigWindow::kAngle) return &rig.angle;
    if (field == RigWindow::kScaleX) return &rig.scale[0];
    if (field == RigWindow::kScaleY) return &rig.scale[1];
    return nullptr;
}

// Takes the rig by value because IntOf and RealOf need a rig they can write to.
std::string FieldText(model::PartRig rig, int field) {
    if (float* real = RealOf(rig, field)) return RealText(*real);
    return std::to_string(*IntOf(rig, field));
}

// Sets the field's component from typed text; false when the text is no number of its kind.
bool ParseInto(model::PartRig& rig, int field, std::string_view text) {
    text = Trimmed(text);
    const char* end = text.data() + text.size();
    if (float* real = RealOf(rig, field)) {
        float value = 0.0f;
        // The whole trimmed text must be consumed, so "1.5x" or an empty field is refused.
        const auto result = std::from_chars(text.data(), end, value);
        if (result.ec != std::errc() || result.ptr != end) return false;
        *real = value;
        return true;
    }
    std::int32_t value = 0;
    // An integer out of the int32 range sets result_out_of_range and is refused rather than
    // wrapped.
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return false;
    *IntOf(rig, field) = value;
    return true;
}

}  // namespace

RigWindow::RigWindow(widgets::Toolkit& toolkit, RigSession& session, const engine::Engine& engine)
    : form(toolkit, "Rig", kWidth, kHeight, false), session_(session), engine_(engine) {
    Build();
}

// This constructor creates its own toolkit and keeps it in ownToolkit_; Present runs that
// toolkit's due timers.
RigWindow::RigWindow(platform::Platform& platform, RigSession& session, const engine::Engine& engine, int scale)
    : ownToolkit_(std::make_unique<widgets::Toolkit>(platform, scale)),
      form(*ownToolkit_, "Rig", kWidth, kHeight, false),
      session_(session),
      engine_(engine) {
    Build();
}

RigWindow::~RigWindow() = default;

void RigWindow::Build() {
    // The label font's size follows the form's scale.
    labelFont_ = form.toolkit().platform().OpenFont(kWindowFontName, kWindowFontPoints * form.scale(),
                                                     kJapaneseCharset);
    canvas_ = std::make_unique<rig::RigCanvas>(form);
    canvas_->Move(kViewLeft, kViewTop, kViewWidth, kViewHeight);
    canvas_->SetImage(&engine_.pictures().partImage);
    canvas_->onSelect = [this](std::int32_t part) { Select(part); };
    canvas_->onHover = [this](std::int32_t part) { ShowHover(part); };
    // A canvas drag opens a session drag so that all its onDrag updates become one undo step;
    // dragOpen_ lets Close end it when the window closes mid-drag.
    canvas_->onDragBegin = [this] {
        session_.BeginDrag();
        dragOpen_ = true;
    };
    // The part number from the canvas is ignored: Apply always edits selected_.
    canvas_->onDrag = [this](std::int32_t, const model::PartRig& rig) { Apply(rig); };
    canvas_->onDragEnd = [this] {
        dragOpen_ = false;
        session_.EndDrag();
        // Refreshing after EndDrag matters: a drag that returned every part to its start counts as
        // undoable while open but adds no step, so Undo must be disabled again.
        Refresh();
    };

    parts_ = std::make_unique<widgets::List>(form);
    parts_->Move(kListLeft, kListTop, kListWidth, kListHeight);
    for (std::int32_t p = 1; p <= session_.PartCount(); ++p) parts_->AddItem(std::to_string(p) + " " + session_.PartName(p));
    parts_->onSelect = [this] {
        // The list's empty slot after the parts selects nothing: the selection stays.
        const std::int32_t part = parts_->ListIndex() + 1;
        if (part <= session_.PartCount()) {
            Select(part);
            canvas_->ScrollIntoView(session_.Rig(part));
        } else if (selected_ >= 1) {
            // Puts the list's highlight back on the part that stays selected.
            parts_->ShowSelected(selected_ - 1);
        }
    };

    for (int f = 0; f < kFieldCount; ++f) {
        auto text = std::make_unique<widgets::Text>(form);
        const Box box = FieldBox(f);
        text->Move(box.x, box.y, box.w, box.h);
        text->onChange = [this, f] {
            // filling_ tells the window's own SetText in FillFields apart from typing, so only the
            // user's edits mark a field typed.
            if (!filling_) typed_[static_cast<std::size_t>(f)] = true;
        };
        fields_[static_cast<std::size_t>(f)] = std::move(text);
    }
    for (int c = 0; c < kCommandCount; ++c) {
        auto button = std::make_unique<widgets::Button>(form);
        const Box box = ButtonBox(c);
        button->Move(box.x, box.y, box.w, box.h);
        button->SetCaption(kCommandCaptions[c]);
        commands_[static_cast<std::size_t>(c)] = std::move(button);
    }
    // Each button runs through Guarded, so a failure is reported and the window refreshed either
    // way.
    commands_[kUndo]->onClick = [this] { Guarded([this] { session_.Undo(); }); };
    commands_[kRedo]->onClick = [this] { Guarded([this] { session_.Redo(); }); };
    commands_[kSave]->onClick = [this] { Guarded([this] { session_.Save(); }); };

    status_ = std::make_unique<rig::StatusText>(form);
    status_->Move(0, kHeight - kStatusHeight, kWidth, kStatusHeight);

    form.onPaintBackground = [this](render::Picture& canvas) { PaintLabels(canvas); };
    form.onKey = [this](const platform::Event& e) { return HandleKey(e); };
    form.onClose = [this] { Close(); };
    // Starts on part 1, or on no part when the definition has none; Select also makes the first
    // Refresh.
    Select(session_.PartCount() >= 1 ? 1 : 0);
    form.SetFocus(canvas_.get());
    form.window().Show();
    form.window().Activate();
}

bool RigWindow::HandleEvent(const platform::Event& event) {
    // Events of other windows are left to the caller; this window's are consumed even when the
    // form does nothing with them.
    if (event.windowId != form.window().Id()) return false;
    form.HandleEvent(event);
    return true;
}

void RigWindow::Present() {
    // Timers are run here only when this window owns its toolkit.
    if (ownToolkit_) ownToolkit_->RunDueTimers();
    form.Present();
}

void RigWindow::Close() {
    // A canvas drag still open is ended so its changes become an undo step instead of leaving the
    // session dragging.
    if (dragOpen_) {
        dragOpen_ = false;
        session_.EndDrag();
    }
    form.window().Hide();
    if (onClosed) onClosed();
}

std::string RigWindow::Title() const {
    // A source of "chars/20.ini" with unsaved edits gives the title "Rig: 20.ini *".
    std::string name = engine_.model().source;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return "Rig: " + name + (session_.Dirty() ? " *" : "");
}

void RigWindow::PaintLabels(render::Picture& canvas) {
    canvas.font = labelFont_;
    const widgets::ColorValue ink = widgets::SysColor(platform::syscolor::kButtonText);
    for (int row = 0; row < 6; ++row) {
        widgets::PrintText(canvas, kRowLabels[row], kListLeft, kFieldTop + row * kFieldPitch + 4, ink);
    }
}

void RigWindow::Refresh() {
    std::vector<model::PartRig> rigs;
    const std::int32_t count = session_.PartCount();
    // The max keeps a negative count from turning into a huge size_t.
    rigs.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t p = 1; p <= count; ++p) rigs.push_back(session_.Rig(p));
    canvas_->SetRigs(std::move(rigs), selected_);
    FillFields();
    commands_[kUndo]->SetEnabled(session_.CanUndo());
    commands_[kRedo]->SetEnabled(session_.CanRedo());
    commands_[kSave]->SetEnabled(session_.Dirty());
    form.window().SetTitle(Title());
    // An empty note leaves the status line as it was, such as a hover text or a parse error.
    if (!session_.Note().empty()) status_->Show(session_.Note());
}

void RigWindow::Select(std::int32_t part) {
    // Any number outside 1 to PartCount, 0 included, means no selection; typed flags are cleared
    // because they belonged to the previous part.
    if (part < 1 || part > session_.PartCount()) part = 0;
    selected_ = part;
    typed_.fill(false);
    if (part >= 1) parts_->ShowSelected(part - 1);
    Refresh();
}

void RigWindow::FillFields() {
    filling_ = true;
    const bool any = selected_ >= 1;
    const model::PartRig rig = any ? session_.Rig(selected_) : model::PartRig{};
    for (int f = 0; f < kFieldCount; ++f) {
        widgets::Text& text = *fields_[static_cast<std::size_t>(f)];
        // Typed text survives only while its field has focus; once focus has left, the next fill
        // overwrites it with the part's value.
        if (typed_[static_cast<std::size_t>(f)] && text.HasFocus()) continue;
        typed_[static_cast<std::size_t>(f)] = false;
        const std::string shown = any ? FieldText(rig, f) : "";
        if (text.GetText() != shown) text.SetText(shown);
    }
    filling_ = false;
}

void RigWindow::ShowHover(std::int32_t part) {
    if (part >= 1) {
        status_->Show("part " + std::to_string(part) + ": " + session_.PartName(part));
    } else {
        // Leaving every part shows the session's last note again.
        status_->Show(session_.Note());
    }
}

void RigWindow::Guarded(const std::function<void()>& action) {
    try {
        // Only tev::Error is caught; any other exception passes out before Refresh.
        action();
    } catch (const Error& error) {
        Report(error);
    }
    Refresh();
}

void RigWindow::Report(const Error& error) {
    if (onError) {
        onError(error);
    } else {
        // Without an onError handler the error's number and description go to the status line.
        status_->Show("Error (" + std::to_string(error.number()) + "): " + error.description());
    }
}

void RigWindow::Apply(const model::PartRig& rig) {
    // With no selection or an unchanged value nothing happens: no session call and no Refresh.
    if (selected_ < 1 || rig == session_.Rig(selected_)) return;
    Guarded([&] { session_.Apply(selected_, rig); });
}

int RigWindow::FocusedField() const {
    for (int f = 0; f < kFieldCount; ++f) {
        if (fields_[static_cast<std::size_t>(f)]->HasFocus()) return f;
    }
    return -1;
}

bool RigWindow::HandleKey(const platform::Event& e) {
    if (e.type != platform::EventType::KeyDown) return false;
    const bool ctrl = (e.shift & platform::kCtrlKey) != 0;
    const bool shift = (e.shift & platform::kShiftKey) != 0;
    // Checked before focus, so these keys work inside a field: Ctrl+S saves, Ctrl+Y or
    // Ctrl+Shift+Z redoes, Ctrl+Z undoes.
    if (ctrl && (e.key == 'Z' || e.key == 'Y' || e.key == 'S')) {
        if (e.key == 'S') {
            Guarded([this] { session_.Save(); });
        } else if (e.key == 'Y' || shift) {
            Guarded([this] { session_.Redo(); });
        } else {
            Guarded([this] { session_.Undo(); });
        }
        return true;
    }
    const int field = FocusedField();
    // With a field focused only Enter and Escape belong to the window; other keys go to the text
    // box, so arrows edit text instead of nudging.
    if (field >= 0) return HandleFieldKey(field, e.key);
    // The list keeps its own keys for choosing a part.
    const bool listKey = e.key == platform::keys::kUp || e.key == platform::keys::kDown ||
                         e.key == platform::keys::kPageUp || e.key == platform::keys::kPageDown ||
                         e.key == platform::keys::kHome || e.key == platform::keys::kEnd;
    // Returning false leaves these keys to the focused list.
    if (listKey && parts_->HasFocus()) return false;
    switch (e.key) {
        case platform::keys::kEscape: Close(); return true;
        case platform::keys::kAdd:
        case platform::keys::kOemPlus: ZoomBy(1); return true;
        case platform::keys::kSubtract:
        case platform::keys::kOemMinus: ZoomBy(-1); return true;
        case platform::keys::kLeft:
        case platform::keys::kRight:
        case platform::keys::kUp:
        case platform::keys::kDown: Nudge(e.key, e.shift); return true;
        default: return false;
    }
}

bool RigWindow::HandleFieldKey(int field, int key) {
    if (key == platform::keys::kEnter) {
        ApplyField(field);
        return true;
    }
    if (key == platform::keys::kEscape) {
        // Escape clears the typed flag so that FillFields rewrites the field with the part's
        // value.
        typed_[static_cast<std::size_t>(field)] = false;
        FillFields();
        return true;
    }
    return false;
}

void RigWindow::ZoomBy(int steps) { canvas_->ZoomAt(canvas_->view().zoom + steps, 0, 0); }

void RigWindow::Nudge(int key, int shift) {
    if (selected_ < 1) return;
    // Shift moves 10 pixels instead of 1, so Shift+Left gives dx -10, dy 0; Alt moves the pivot
    // grip instead of the whole part.
    const int step = (shift & platform::kShiftKey) != 0 ? 10 : 1;
    const int dx = key == platform::keys::kLeft ? -step : key == platform::keys::kRight ? step : 0;
    const int dy = key == platform::keys::kUp ? -step : key == platform::keys::kDown ? step : 0;
    const rig::Grip grip = (shift & platform::kAltKey) != 0 ? rig::Grip::Pivot : rig::Grip::Move;
    Apply(rig::Dragged(session_.Rig(selected_), grip, dx, dy));
}

void RigWindow::ApplyField(int field) {
    // The flag is cleared first so that FillFields on either path shows the part's value again.
    typed_[static_cast<std::size_t>(field)] = false;
    if (selected_ < 1) return;
    model::PartRig rig = session_.Rig(selected_);
    const std::string typed = fields_[static_cast<std::size_t>(field)]->GetText();
    // Bad text puts the field back and names it in the status, as angle: "abc" is not a number.
    if (!ParseInto(rig, field, typed)) {
        FillFields();
        status_->Show(std::string(kFieldNames[field]) + ": \"" + typed + "\" is not " +
                      (IsRealField(field) ? "a number" : "a whole number"));
        return;
    }
    // Typing "+5" where the value is already 5 changes nothing and Apply returns early; FillFields
    // then rewrites the text as "5", as it turns "1.50" into "1.5".
    Apply(rig);
    FillFields();
}

}  // namespace tev::app

/*
 * Routes a window's events to its owner-drawn controls, tracks what changed and composes and
 * presents it, and implements the machinery the controls share. HandleEvent turns pointer
 * positions into logical pixels, updates the known pointer position through TrackPointer, then
 * sends pointer events to the capturing or hit-tested control and keys to onKey or the focused
 * control. Controls mark rectangles through Invalidate, which merges them into dirty_; Present
 * composes those rectangles from the background and the control surfaces, back to front, and hands
 * them to the window, scaled to its pixels. Each control adds itself to the form's list on
 * construction and removes itself on destruction, unless the form was destroyed first.
 */
#include "widgets/form.h"

#include "platform/system_colors.h"

#include <algorithm>
#include <cmath>

namespace tev::widgets {

namespace {

// The leave-timer interval of the controls: short enough that leaving looks immediate.
constexpr int kLeaveInterval = 50;

// Past this many marked rectangles the next presentation composes their bounding box instead.
constexpr std::size_t kMaxDirtyRects = 16;

// The system button face as a render colour; it fills the canvas, the background picture and every
// new control surface.
render::Color ButtonFace() {
    return static_cast<render::Color>(TranslateColor(SysColor(platform::syscolor::kButtonFace)));
}

// Computed in long long so that x + width cannot overflow int for rectangles near the edge of the
// range.
long long Right(const platform::Rect& r) { return static_cast<long long>(r.x) + r.width; }
long long Bottom(const platform::Rect& r) { return static_cast<long long>(r.y) + r.height; }

// Rectangles are half-open, so touching edges do not overlap: {0,0,10,10} and {10,0,5,5} give 10 <
// 10, which is false.
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x < Right(b) && b.x < Right(a) && a.y < Bottom(b) && b.y < Bottom(a);
}

// The bounding box of both; the far edges are taken in long long and narrowed back to int only as
// a width and height.
platform::Rect Union(const platform::Rect& a, const platform::Rect& b) {
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return {x, y, static_cast<int>(std::max(Right(a), Right(b)) - x), static_cast<int>(std::max(Bottom(a), Bottom(b)) - y)};
}

// A coordinate of the window's pixels as a logical one: rounded down, also below 0.
int Logical(int pixels, int scale) {
    // std::floor keeps negative positions left of the window consistent: -3 at scale 2 gives
    // floor(-1.5) = -2, where integer division would give -1.
    return scale == 1 ? pixels : static_cast<int>(std::floor(static_cast<double>(pixels) / scale));
}

// A size of the window's pixels in logical pixels, rounded up so that the canvas covers the window.
int LogicalSize(int pixels, int scale) { return (std::max(pixels, 0) + scale - 1) / scale; }

}  // namespace

// The delta is clamped to the int16 range and its two's-complement low 16 bits are shifted into
// the high word: -120 becomes 0xFF88 in the upper half.
std::int32_t WheelParam(int wheelDelta) {
    const int delta = std::clamp(wheelDelta, -32768, 32767);
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(delta) & 0xFFFFu) << 16);
}

int WheelNotches(std::int32_t wheelParam) {
    // Shifting the high word down and reading it as int16 restores the sign that WheelParam
    // packed.
    const auto delta = static_cast<std::int16_t>(static_cast<std::uint32_t>(wheelParam) >> 16);
    if (delta == 0) return 0;
    // Division truncates toward zero, so a delta smaller than a notch in magnitude gives 0 and is
    // then counted as one notch in its direction.
    const int notches = delta / platform::kWheelNotch;
    return notches != 0 ? notches : (delta > 0 ? 1 : -1);
}

// The window is created at scale times the logical size, but the canvas is sized from the client
// size the window actually got, in logical pixels rounded up. composeAll_ starts true, so the
// first Present composes everything.
Form::Form(Toolkit& toolkit, std::string_view title, int width, int height, bool resizable)
    : toolkit_(toolkit),
      scale_(toolkit.scale()),
      window_(toolkit.platform().CreateWindow(title, width * toolkit.scale(), height * toolkit.scale(), resizable)) {
    canvas_ = render::Picture(LogicalSize(window_->ClientWidth(), scale_), LogicalSize(window_->ClientHeight(), scale_),
                              ButtonFace(), scale_);
    // Registers the form in the toolkit's list of forms; the destructor removes it again.
    toolkit_.forms_.push_back(this);
}

// Logical sizes become window pixels here, the reverse of LogicalSize.
void Form::ResizeClient(int width, int height) { window_->Resize(width * scale_, height * scale_); }

void Form::SetMinimumClientSize(int width, int height) { window_->SetMinimumSize(width * scale_, height * scale_); }

Form::~Form() {
    auto& list = toolkit_.forms_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Marking the controls detached stops their destructors from calling Forget on this form, and
    // makes InvalidateArea and PointerInside return early.
    for (Control* c : controls_) c->formDetached_ = true;
}

void Form::SetFocus(Control* control) {
    // Setting the same control again sends no FocusChanged at all.
    if (control == focus_) return;
    Control* old = focus_;
    // focus_ changes before the notifications, so the old control loses the focus before the new
    // one gains it and both see the new state through HasFocus.
    focus_ = control;
    if (old != nullptr) old->FocusChanged(false);
    if (control != nullptr) control->FocusChanged(true);
}

Control* Form::ControlAt(int x, int y) {
    // Searches from the back: controls later in the list are drawn on top, so they are hit first.
    // Invisible controls and those that do not take the pointer are passed through.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* c = *it;
        if (!c->Visible() || !c->TakesPointer()) continue;
        const long long lx = static_cast<long long>(x) - c->AbsoluteLeft();
        const long long ly = static_cast<long long>(y) - c->AbsoluteTop();
        if (lx < 0 || ly < 0 || lx >= c->width() || ly >= c->height()) continue;
        // A disabled control swallows the pointer: nothing beneath it receives it either.
        return c->SurfaceEnabled() ? c : nullptr;
    }
    return nullptr;
}

void Form::Deliver(Control& c, const platform::Event& e) {
    // Control coordinates are clamped to ±1,000,000 so that a captured control far from the
    // pointer still gets values that fit in int.
    const int x = static_cast<int>(std::clamp<long long>(static_cast<long long>(e.x) - c.AbsoluteLeft(),
                                                         -1000000, 1000000));
    const int y = static_cast<int>(std::clamp<long long>(static_cast<long long>(e.y) - c.AbsoluteTop(),
                                                         -1000000, 1000000));
    switch (e.type) {
        // A move carries the buttons held, not the event's button.
        case platform::EventType::MouseMove: c.MouseMove(buttonsHeld_, e.shift, x, y); break;
        case platform::EventType::MouseDown: c.MouseDown(e.button, e.shift, x, y); break;
        case platform::EventType::MouseUp: c.MouseUp(e.button, e.shift, x, y); break;
        case platform::EventType::MouseWheel: c.WheelAt(WheelParam(e.wheelDelta), e.shift, x, y); break;
        default: break;
    }
}

void Form::HandleEvent(const platform::Event& event) {
    using platform::EventType;
    // Pointer positions in logical pixels (a resize reports the window's size in its pixels).
    const bool rescale = scale_ != 1 && event.type != EventType::Resized;
    platform::Event scaled;
    if (rescale) {
        scaled = event;
        scaled.x = Logical(event.x, scale_);
        scaled.y = Logical(event.y, scale_);
    }
    const platform::Event& e = rescale ? scaled : event;
    // Tracking comes before dispatch, so a press first turns into a move where needed and the
    // controls read the new pointer position.
    TrackPointer(e);
    switch (e.type) {
        case EventType::MouseMove:
        case EventType::MouseDown:
        case EventType::MouseUp:
        case EventType::MouseWheel: DeliverPointer(e); break;
        case EventType::KeyDown:
        case EventType::KeyUp:
        case EventType::TextInput: DeliverKey(e); break;
        case EventType::Resized:
            // The new canvas holds nothing composed yet, so the whole window is composed on the
            // next Present, after onResize has laid the controls out again.
            canvas_ = render::Picture(LogicalSize(e.x, scale_), LogicalSize(e.y, scale_), ButtonFace(), scale_);
            if (onResize) onResize();
            composeAll_ = true;
            break;
        // The canvas is still current after an exposure; it only needs presenting again, not
        // composing.
        case EventType::Exposed: presentAll_ = true; break;
        case EventType::CloseRequested:
            if (onClose) onClose();
            break;
        case EventType::FocusGained:
        case EventType::FocusLost:
            if (onActivate) onActivate(e.type == EventType::FocusGained);
            break;
        case EventType::PointerLeft: break;
    }
}

void Form::TrackPointer(const platform::Event& e) {
    using platform::EventType;
    switch (e.type) {
        case EventType::MouseMove:
        case EventType::MouseDown:
        case EventType::MouseUp:
        case EventType::MouseWheel:
        case EventType::PointerLeft:
            // The pointer moved, left or pressed: a paused leave timer has something to watch again.
            ResumeLeaveTimers();
            break;
        default: break;
    }
    switch (e.type) {
        case EventType::MouseDown:
            // A press where no move has put the pointer (it came back while the window took no input,
            // or the window appeared under it) is first a move there, so that the control under it
            // tracks the pointer as after any move and takes the click.
            if (capture_ == nullptr && (!pointerKnown_ || pointerX_ != e.x || pointerY_ != e.y)) {
                platform::Event move = e;
                move.type = EventType::MouseMove;
                move.buttons = 0;
                TrackPointer(move);
                DeliverPointer(move);
            }
            [[fallthrough]];
        case EventType::MouseMove:
        case EventType::MouseUp:
        case EventType::MouseWheel:
            pointerKnown_ = true;
            pointerX_ = e.x;
            pointerY_ = e.y;
            break;
        // From here PointerInside is false for every control until the next pointer event.
        case EventType::PointerLeft: pointerKnown_ = false; break;
        default: break;
    }
}

void Form::DeliverPointer(const platform::Event& e) {
    using platform::EventType;
    // The target is chosen before a release can clear the capture, so the release still reaches
    // the control that took the press.
    Control* target = capture_ != nullptr ? capture_ : ControlAt(e.x, e.y);
    if (e.type == EventType::MouseDown) {
        buttonsHeld_ |= e.button;
        // Only the first press chooses the capture. After a left press on A and then a right
        // press, releasing left still goes to A, and releasing right clears the capture after it
        // too is delivered to A.
        if (capture_ == nullptr) {
            capture_ = target;
            if (capture_ != nullptr && capture_->CanFocus()) SetFocus(capture_);
        }
        // A press that starts over no control leaves the capture empty, and nothing receives it.
        target = capture_;
    } else if (e.type == EventType::MouseUp) {
        buttonsHeld_ &= ~e.button;
        if (buttonsHeld_ == 0) capture_ = nullptr;
    }
    if (target != nullptr) Deliver(*target, e);
}

void Form::DeliverKey(const platform::Event& e) {
    if (onKey && onKey(e)) return;
    // Tab moves the focus even when no control has it; Shift moves it backwards. The key release
    // of Tab still goes to the focused control.
    if (e.type == platform::EventType::KeyDown && e.key == platform::keys::kTab) {
        MoveFocus((e.shift & platform::kShiftKey) != 0 ? -1 : 1);
    } else if (focus_ == nullptr) {
        return;
    } else if (e.type == platform::EventType::KeyDown) {
        focus_->KeyDown(e.key, e.shift, e.repeat);
    } else if (e.type == platform::EventType::KeyUp) {
        focus_->KeyUp(e.key, e.shift);
    } else {
        // Anything that is neither a key press nor a key release is typed text.
        focus_->TextInput(e.text);
    }
}

void Form::SetEnabled(bool enabled) {
    window_->SetEnabled(enabled);
    // Moves of the pointer while the window takes no input go unheard, so the window no longer knows
    // where it is: hovers end.
    if (!enabled) pointerKnown_ = false;
    // Timers are woken both ways, so that hover controls notice a pointer the form no longer
    // knows.
    ResumeLeaveTimers();
    if (enabled) return;
    Control* held = capture_;
    const int buttons = buttonsHeld_;
    // The capture is cleared before the releases are sent, so their handlers already see no
    // capture.
    capture_ = nullptr;
    buttonsHeld_ = 0;
    if (held == nullptr) return;
    for (int bit : {platform::kLeftButton, platform::kRightButton, platform::kMiddleButton}) {
        // Each held button gets its own release, in the order left, right, middle, at a point far
        // outside the control.
        if ((buttons & bit) != 0) held->MouseUp(bit, 0, -1000000, -1000000);
    }
}

void Form::MoveFocus(int direction) {
    std::vector<Control*> ring;
    for (Control* c : controls_)
        if (c->CanFocus() && c->Visible() && c->SurfaceEnabled()) ring.push_back(c);
    if (ring.empty()) return;
    auto it = std::find(ring.begin(), ring.end(), focus_);
    std::size_t index = 0;
    // When the focus is outside the ring it goes to the first entry, whatever the direction.
    // Otherwise it wraps: with three entries, at 0 and direction -1, (0 + 3 - 1) % 3 = 2.
    if (it != ring.end()) {
        const auto n = ring.size();
        const auto at = static_cast<std::size_t>(it - ring.begin());
        index = direction > 0 ? (at + 1) % n : (at + n - 1) % n;
    }
    SetFocus(ring[index]);
}

void Form::ResumeLeaveTimers() {
    for (Control* c : controls_) c->ResumeLeaveTimer();
}

void Form::BringToFront(Control& control) {
    auto it = std::find(controls_.begin(), controls_.end(), &control);
    // A control that is already last is left as it is. Only the control itself moves, so its
    // children are drawn before it.
    if (it == controls_.end() || it + 1 == controls_.end()) return;
    controls_.erase(it);
    controls_.push_back(&control);
    InvalidateTree(control);
}

void Form::Forget(Control& c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), &c), controls_.end());
    // Focus and capture are cleared directly, with no FocusChanged call.
    if (focus_ == &c) focus_ = nullptr;
    if (capture_ == &c) capture_ = nullptr;
    composeAll_ = true;
}

void Form::Invalidate(platform::Rect rect) {
    // Once the whole window is due to be composed, single rectangles add nothing.
    if (composeAll_) return;
    // Clipped to the canvas; a rectangle that overlaps a marked one is merged into it.
    const long long right = std::min<long long>(Right(rect), canvas_.width());
    const long long bottom = std::min<long long>(Bottom(rect), canvas_.height());
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    // On a 100x50 canvas, {-10, 40, 30, 20} becomes {0, 40, 20, 10}; a rectangle wholly outside
    // the canvas is dropped.
    if (right <= rect.x || bottom <= rect.y) return;
    rect.width = static_cast<int>(right - rect.x);
    rect.height = static_cast<int>(bottom - rect.y);
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        if (Overlap(*it, rect)) {
            rect = Union(*it, rect);
            it = dirty_.erase(it);
        } else {
            ++it;
        }
    }
    dirty_.push_back(rect);
    // The seventeenth mark replaces all of them with their bounding box.
    if (dirty_.size() > kMaxDirtyRects) {
        platform::Rect all = dirty_.front();
        for (const auto& r : dirty_) all = Union(all, r);
        dirty_.assign(1, all);
    }
}

void Form::InvalidateTree(const Control& c) {
    for (const Control* d : controls_) {
        const Control* up = d;
        while (up != nullptr && up != &c) up = up->parent_;
        // Invalidate does not check visibility, so a control that was just hidden still marks its
        // area to be composed again without it.
        if (up != nullptr) Invalidate(platform::Rect{d->AbsoluteLeft(), d->AbsoluteTop(), d->width(), d->height()});
    }
}

void Form::Compose(const platform::Rect& r) {
    // A control's surface is copied whole over what lies under it, so composing starts at the last
    // visible control that covers the rectangle: everything before it would be copied over.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = controls_.size(); i-- > 0;) {
        const Control* c = controls_[i];
        if (!c->Visible()) continue;
        const platform::Rect box{c->AbsoluteLeft(), c->AbsoluteTop(), c->width(), c->height()};
        // The covering control must contain the rectangle in full; its surface then hides the
        // background and every control before it, so those steps are skipped.
        if (box.x <= r.x && box.y <= r.y && Right(box) >= Right(r) && Bottom(box) >= Bottom(r)) {
            first = i;
            covered = true;
            break;
        }
    }
    // Without a covering control, the fill or the painted background goes down first.
    if (!covered && background_.empty()) {
        render::FillBox(canvas_, r.x, r.y, r.x + r.width, r.y + r.height, ButtonFace());
    } else if (!covered) {
        render::BitBlt(canvas_, r.x, r.y, r.width, r.height, background_, r.x, r.y, render::RasterOp::SrcCopy);
    }
    for (std::size_t i = first; i < controls_.size(); ++i) {
        Control* c = controls_[i];
        if (!c->Visible()) continue;
        const platform::Rect box{c->AbsoluteLeft(), c->AbsoluteTop(), c->width(), c->height()};
        if (!Overlap(box, r)) continue;
        const int x = std::max(box.x, r.x);
        const int y = std::max(box.y, r.y);
        const int right = static_cast<int>(std::min(Right(box), Right(r)));
        const int bottom = static_cast<int>(std::min(Bottom(box), Bottom(r)));
        // The source offset picks out the part of the control's surface that lies inside the
        // rectangle.
        render::BitBlt(canvas_, x, y, right - x, bottom - y, c->surface_, x - box.x, y - box.y,
                       render::RasterOp::SrcCopy);
    }
}

void Form::Present() {
    // A minimised window keeps its marks until it comes back; its Exposed event presents it whole.
    if (window_->Concealed()) return;
    if (composeAll_) {
        composeAll_ = false;
        presentAll_ = false;
        dirty_.clear();
        // Without a background painter the background is the button face alone, filled where needed.
        background_ = render::Picture();
        if (onPaintBackground) {
            // The background is rebuilt only on a full compose, so a change to what
            // onPaintBackground draws needs Invalidate().
            background_ = render::Picture(canvas_.width(), canvas_.height(), ButtonFace(), scale_);
            onPaintBackground(background_);
        }
        Compose({0, 0, canvas_.width(), canvas_.height()});
        window_->Present(canvas_);
        return;
    }
    // Nothing was marked or exposed, so the window keeps what it shows.
    if (dirty_.empty() && !presentAll_) return;
    for (const auto& r : dirty_) Compose(r);
    if (presentAll_) {
        window_->Present(canvas_);
    } else if (scale_ == 1) {
        // At scale 1 logical rectangles are already window pixels; otherwise each is multiplied
        // out into dirtyPixels_, which is reused between presentations.
        window_->PresentRects(canvas_, dirty_);
    } else {
        dirtyPixels_.clear();
        for (const auto& r : dirty_) {
            dirtyPixels_.push_back({r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_});
        }
        window_->PresentRects(canvas_, dirtyPixels_);
    }
    presentAll_ = false;
    dirty_.clear();
}

Control::Control(Form& form, Control* parent)
    : leaveTimer(form.toolkit(), [this] { LeaveTick(); }), form_(form), parent_(parent) {
    leaveTimer.SetInterval(kLeaveInterval);
    form_.controls_.push_back(this);
}

Control::~Control() {
    if (!formDetached_) form_.Forget(*this);
}

void Control::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    // The surface is recreated on every call, even at the same size, keeping only the font and the
    // text colour; a negative size becomes 0.
    render::Picture resized(std::max(width, 0), std::max(height, 0), ButtonFace(), form_.scale());
    resized.font = surface_.font;
    resized.textColor = surface_.textColor;
    surface_ = std::move(resized);
    // W and H are the last pixel indices: a width of 10 gives W = 9, and a width of 0 gives -1.
    W = surface_.width() - 1;
    H = surface_.height() - 1;
    Resized();
    // The whole window is composed again, because the control's old position must be cleared as
    // well.
    form_.Invalidate();
    // A control moved may now lie under the pointer.
    form_.ResumeLeaveTimers();
}

int Control::AbsoluteLeft() const {
    return parent_ != nullptr ? parent_->AbsoluteLeft() + left_ : left_;
}

int Control::AbsoluteTop() const { return parent_ != nullptr ? parent_->AbsoluteTop() + top_ : top_; }

// A control counts as visible only if every ancestor is visible too.
bool Control::Visible() const { return visible_ && (parent_ == nullptr || parent_->Visible()); }

void Control::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    // The focus and capture are given up only when the control's effective visibility is now
    // false.
    if (!Visible()) {
        if (form_.capture_ == this) form_.capture_ = nullptr;
        if (form_.focus_ == this) form_.SetFocus(nullptr);
    }
    // Marked whether shown or hidden, so the area is composed again either way.
    form_.InvalidateTree(*this);
}

void Control::SetSurfaceEnabled(bool enabled) {
    if (surfaceEnabled_ == enabled) return;
    surfaceEnabled_ = enabled;
    // Nothing is redrawn or marked here; the look of a disabled control is left to the caller.
    if (!enabled) {
        // Disabling a surface ends its pointer capture and takes its focus away.
        if (form_.capture_ == this) form_.capture_ = nullptr;
        if (form_.focus_ == this) form_.SetFocus(nullptr);
    }
}

void Control::SetFont(std::string_view name, double size, int charset) {
    // The font is opened at scale times its size, because the surface is drawn at that scale.
    font_ = platform().OpenFont(name, size * form_.scale(), charset);
    surface_.font = font_;
    // Resized lets the control lay out again for the new font (by default it redraws) before its
    // whole area is marked.
    Resized();
    InvalidateArea(0, 0, width(), height());
}

void Control::Redraw() {
    Paint();
    InvalidateArea(0, 0, width(), height());
    // A change of state may give a paused leave timer something to do.
    ResumeLeaveTimer();
}

void Control::InvalidateArea(int x, int y, int width, int height) {
    // A hidden control, or one whose form is gone, marks nothing.
    if (formDetached_ || !Visible()) return;
    form_.Invalidate(platform::Rect{AbsoluteLeft() + x, AbsoluteTop() + y, width, height});
}

void Control::TrackHover(int, int) {
    if (!tracking_) tracking_ = true;
    // The position arguments are unused; a running timer is left running.
    if (!leaveTimer.running()) leaveTimer.Start();
}

bool Control::PointerInside() const {
    if (formDetached_ || !form_.pointerKnown_) return false;
    const long long x = static_cast<long long>(form_.pointerX_) - AbsoluteLeft();
    const long long y = static_cast<long long>(form_.pointerY_) - AbsoluteTop();
    // The bounds are inclusive of W and H: with a width of 10, x = 9 is inside and x = 10 is not.
    return x >= 0 && y >= 0 && x <= W && y <= H;
}

// Only quiets the timer; ResumeLeaveTimer, called by the form on pointer events and on SetEnabled,
// and by Move and Redraw, makes it loud again.
void Control::PauseLeaveTimer() { leaveTimer.SetQuiet(true); }

void Control::EndTracking() {
    tracking_ = false;
    // Unlike PauseLeaveTimer, this stops the timer; only the next TrackHover starts it again.
    leaveTimer.Stop();
}

}  // namespace tev::widgets

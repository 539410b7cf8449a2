#pragma once

#include "platform/platform.h"
#include "render/picture.h"
#include "widgets/drawing.h"
#include "widgets/look.h"
#include "widgets/toolkit.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tev::widgets {

class Control;

// A top-level window with owner-drawn controls. It routes input to them (implicit capture from a
// press to the release of the last button, the wheel to the control under the pointer, keys and
// typed text to the control with the focus), composes their pictures over the button-face
// background and presents the result when something changed.
//
// It knows where the pointer is from the positions its own pointer events carry, and that the
// pointer is away once it left the window or the window was disabled; hover tracking reads it
// there, never from the screen, whose pointer position can lag behind the events (input sent
// through the test extension of X, remote desktops).
//
// The canvas always holds the whole window as last presented. A control that is redrawn, shown or
// hidden marks its rectangle; the next presentation composes only the marked rectangles again (the
// background, then every visible control that reaches into them, in order) and presents only
// those. A change of size, a control moved or destroyed, or Invalidate() composes the whole window;
// an exposure presents the whole canvas again.
//
// A form is drawn at its toolkit's scale: the window is scale times the logical size, the canvas and
// every control's surface are pictures at that scale, controls open their fonts at scale times
// their size, and pointer positions reach the controls divided by the scale. Controls and their
// owners place and draw everything in logical pixels.
class Form {
public:
    // The size is logical: the window is scale times as large.
    Form(Toolkit& toolkit, std::string_view title, int width, int height, bool resizable = false);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Toolkit& toolkit() { return toolkit_; }
    platform::Window& window() { return *window_; }
    const render::Picture& canvas() const { return canvas_; }
    int scale() const { return scale_; }
    // The client area's logical size (the window's pixels divided by the scale, rounded up), and a
    // change of it.
    int ClientWidth() const { return canvas_.width(); }
    int ClientHeight() const { return canvas_.height(); }
    void ResizeClient(int width, int height);
    void SetMinimumClientSize(int width, int height);

    void HandleEvent(const platform::Event& event);
    // Composes and presents what changed since the last presentation.
    void Present();
    // Marks the whole window, background included, to be composed and presented again.
    void Invalidate() { composeAll_ = true; }
    // Marks a rectangle of the client area to be composed and presented again.
    void Invalidate(platform::Rect rect);

    // Enables or disables the window. Disabling cancels a press in progress: the control holding the
    // pointer gets a release outside itself, so that no repeat or drag outlives the window's input.
    void SetEnabled(bool enabled);

    Control* focus() const { return focus_; }
    void SetFocus(Control* control);
    // The pointer's position in the client area, when the window knows it (see above).
    bool pointerKnown() const { return pointerKnown_; }
    int pointerX() const { return pointerX_; }
    int pointerY() const { return pointerY_; }
    Control* capture() const { return capture_; }
    // Draws the control (without children) after every other, on top of them.
    void BringToFront(Control& control);

    std::function<void()> onClose;
    std::function<void()> onResize;
    // Sees each key press, key release and typed text before the control with the focus; returns
    // true when it handled the event, which then goes no further. For the window's own shortcuts.
    std::function<bool(const platform::Event&)> onKey;
    // Draws under the controls after the background fill, for pictures the window shows itself. It
    // runs when the whole window is composed; whoever changes what it draws calls Invalidate().
    std::function<void(render::Picture&)> onPaintBackground;
    // The window got or lost the keyboard (true: got it).
    std::function<void(bool)> onActivate;

private:
    friend class Control;
    // Marks the rectangles of a control and of every control inside it.
    void InvalidateTree(const Control& c);
    // Composes one rectangle of the canvas from the background and the controls.
    void Compose(const platform::Rect& r);
    Control* ControlAt(int x, int y);
    // HandleEvent's steps: follows where the pointer is (a press where no move put it is first a
    // move there), then hands a pointer event to the control under it or holding the capture, and
    // a key or text to the form's key handler or the focused control.
    void TrackPointer(const platform::Event& e);
    void DeliverPointer(const platform::Event& e);
    void DeliverKey(const platform::Event& e);
    void Deliver(Control& c, const platform::Event& e);
    void Forget(Control& c);
    void MoveFocus(int direction);
    void ResumeLeaveTimers();

    Toolkit& toolkit_;
    int scale_ = 1;
    std::unique_ptr<platform::Window> window_;
    render::Picture canvas_;
    // The button face with what onPaintBackground drew, as it lies under the controls; empty when
    // there is no onPaintBackground.
    render::Picture background_;
    std::vector<Control*> controls_;
    Control* focus_ = nullptr;
    Control* capture_ = nullptr;
    int buttonsHeld_ = 0;
    bool pointerKnown_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    // What the next presentation composes and shows: everything, or the marked rectangles (and then
    // the whole canvas after an exposure).
    bool composeAll_ = true;
    bool presentAll_ = false;
    std::vector<platform::Rect> dirty_;
    // The marked rectangles in the window's pixels, for the presentation.
    std::vector<platform::Rect> dirtyPixels_;
};

// The machinery every owner-drawn control shares: a surface picture the size of the control, the
// position inside its parent, the font, hover tracking with the leave timer, and the input entry
// points the form calls with control-relative coordinates.
class Control {
public:
    Control(Form& form, Control* parent);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Places the control inside its parent (or the window) and redraws it at its new size.
    void Move(int left, int top, int width, int height);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return surface_.width(); }
    int height() const { return surface_.height(); }
    int AbsoluteLeft() const;
    int AbsoluteTop() const;

    bool Visible() const;
    void SetVisible(bool visible);
    // The hosting surface's enabled state: a disabled surface receives no input.
    bool SurfaceEnabled() const { return surfaceEnabled_; }
    void SetSurfaceEnabled(bool enabled);

    void SetFont(std::string_view name, double size, int charset);
    const render::Picture& surface() const { return surface_; }
    Form& form() { return form_; }
    bool HasFocus() const { return form_.focus() == this; }

    // Paints the surface from the control's state and marks its rectangle for presentation.
    void Redraw();
    // Whether the form knows the pointer to lie in [0, W] x [0, H] of the control.
    bool PointerInside() const;

    // Input, in control coordinates (the pointer may lie outside while the control holds the capture).
    virtual void MouseMove(int /*buttons*/, int /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
    // The wheel parameter as a 32-bit value: the delta (120 a notch) in the high 16 bits.
    virtual void Wheel(std::int32_t /*wheelParam*/) {}
    // The wheel with the modifier keys held and the pointer's place; by default Wheel.
    virtual void WheelAt(std::int32_t wheelParam, int /*shift*/, int /*x*/, int /*y*/) { Wheel(wheelParam); }
    virtual void KeyDown(int /*key*/, int /*shift*/, bool /*repeat*/) {}
    virtual void KeyUp(int /*key*/, int /*shift*/) {}
    virtual void TextInput(std::string_view /*text*/) {}
    virtual void FocusChanged(bool /*gained*/) {}
    virtual bool CanFocus() const { return false; }
    // False for a control the pointer passes through to the controls beneath it.
    virtual bool TakesPointer() const { return true; }

protected:
    // Called after the surface changed size; W and H are current.
    virtual void Resized() { Redraw(); }
    virtual void Paint() = 0;
    // A tick of the leave timer.
    virtual void LeaveTick() {}

    // Hover tracking: starts tracking and the leave timer on a pointer move.
    void TrackHover(int x, int y);
    void EndTracking();
    // Makes the leave timer quiet after a tick that changed nothing: the next ticks would change
    // nothing either until the pointer moves, presses or leaves the window, the control is redrawn,
    // a control moves or the window is enabled or disabled, which make it loud again.
    void PauseLeaveTimer();
    bool tracking() const { return tracking_; }

    Toolkit& toolkit() { return form_.toolkit(); }
    platform::Platform& platform() { return form_.toolkit().platform(); }
    render::Picture& drawingSurface() { return surface_; }
    // Marks a rectangle of the surface (control coordinates) for presentation, when the control is
    // visible; for a control that changes its surface other than through Redraw.
    void InvalidateArea(int x, int y, int width, int height);
    std::shared_ptr<const render::Font> font() const { return font_; }

    int W = -1;
    int H = -1;
    Timer leaveTimer;

private:
    friend class Form;
    // Makes the leave timer loud again after PauseLeaveTimer.
    void ResumeLeaveTimer() { leaveTimer.SetQuiet(false); }

    Form& form_;
    Control* parent_;
    int left_ = 0;
    int top_ = 0;
    bool visible_ = true;
    bool surfaceEnabled_ = true;
    bool tracking_ = false;
    bool formDetached_ = false;
    std::shared_ptr<const render::Font> font_;
    render::Picture surface_;
};

// The whole 32-bit wheel parameter for a delta: the delta in the high word, clamped to 16 bits.
std::int32_t WheelParam(int wheelDelta);
// The notches of a wheel parameter, positive away from the user; a turn of less than a notch counts
// as one.
int WheelNotches(std::int32_t wheelParam);

}  // namespace tev::widgets

/*
 * A check box control and a captioned frame. CheckButton follows the same looks as a button; a
 * release inside while tracking flips Off and On, runs onClick and repaints, while a locked value
 * disables the surface and greys the box, tick and caption. Paint draws a 14-pixel box centred
 * vertically with a thick tick. Frame paints a caption tab with a fading sloped end above a panel.
 */
#include "widgets/check_button.h"

#include "platform/system_colors.h"

#include <algorithm>
#include <cmath>

namespace tev::widgets {

using namespace platform::syscolor;

CheckButton::CheckButton(Form& form, Control* parent) : Control(form, parent) { SetFont("meiryo", 9, 128); }

void CheckButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Redraw();
}

void CheckButton::SetValue(CheckValue value) {
    value_ = value;
    Redraw();
    // The surface is enabled exactly when the value is not locked.
    SetSurfaceEnabled(!IsLocked(value));
}

void CheckButton::SetLook(Look look) {
    if (look == look_) return;
    look_ = look;
    Redraw();
}

void CheckButton::MouseMove(int buttons, int shift, int x, int y) {
    TrackHover(x, y);
    if ((buttons & platform::kLeftButton) == 0) {
        SetLook(Look::Hover);
    } else {
        SetLook(PressedLook(x >= 0 && y >= 0 && x <= W && y <= H));
    }
    // Runs after the look has been updated.
    if (onMouseMove) onMouseMove(buttons, shift, x, y);
}

void CheckButton::MouseDown(int button, int, int, int) {
    if (button == platform::kLeftButton && tracking()) SetLook(Look::Pressed);
}

void CheckButton::MouseUp(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    if (x >= 0 && y >= 0 && x <= W && y <= H) {
        // Set directly, so the toggle below and the look share one Redraw.
        look_ = Look::Hover;
        if (tracking()) {
            // Only Off and On flip; any other value stays as it is, but onClick still runs.
            if (value_ == CheckValue::Off) {
                value_ = CheckValue::On;
            } else if (value_ == CheckValue::On) {
                value_ = CheckValue::Off;
            }
            if (onClick) onClick();
        }
        Redraw();
    } else {
        EndTracking();
        SetLook(Look::Normal);
    }
}

void CheckButton::LeaveTick() {
    if (look_ == Look::Hover && !PointerInside()) {
        EndTracking();
        SetLook(Look::Normal);
    } else {
        PauseLeaveTimer();
    }
}

void CheckButton::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    // Top of the 14-pixel box; e.g. H 20 gives 3.
    const int a = (H - 14) / 2;
    ColorValue face = BlendColor(SysColor(kWindow), SysColor(kButtonFace), 75);
    ColorValue edge = BlendColor(SysColor(kButtonText), SysColor(kButtonShadow), 50);
    ColorValue tick = SysColor(kButtonText);
    if (look_ == Look::Hover || look_ == Look::PressedOutside) {
        face = SysColor(kWindow);
        edge = SysColor(kButtonText);
        tick = SysColor(kHighlight);
    } else if (look_ == Look::Pressed) {
        face = SysColor(kButtonShadow);
        edge = RgbValue(0, 0, 0);
        tick = SysColor(kButtonText);
    }
    // The caption is drawn in the tick colour, so it greys too.
    if (IsLocked(value_)) edge = tick = SysColor(kButtonShadow);

    FillRect(s, 0, 0, W + 1, H + 1, SysColor(kButtonFace));
    // A locked box keeps the button-face background inside.
    if (!IsLocked(value_)) FillRect(s, 2, a + 1, 13, 13, face);
    DrawPanel(s, 1, a, 14, 14, edge, 0, 0, 0);
    if (IsChecked(value_)) {
        // Four stacked pairs of lines, one down-right 4 and one up-right 7, make a tick four
        // pixels thick.
        for (int i = 0; i <= 3; ++i) {
            DrawLineRel(s, 3, a + 4 + i, 4, 4, tick);
            DrawLineRel(s, 7, a + 8 + i, 7, -7, tick);
        }
    }
    if (!caption_.empty()) {
        const int th = render::MeasureText(s, caption_).height;
        PrintText(s, caption_, 18, (H - th) / 2, tick);
    }
}

// Uses a smaller font than the buttons.
Frame::Frame(Form& form, Control* parent) : Control(form, parent) { SetFont("meiryo", 7, 128); }

void Frame::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Redraw();
}

void Frame::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    const render::TextSize size = render::MeasureText(s, caption_);
    int tw = size.width;
    // The tab is at most 12 pixels high.
    const int th = std::min(size.height, 12);
    // The caption width shrinks to fit; e.g. W 100, th 12 and tw 95 give 76, then 64.
    if (W < tw + th + 12) tw = std::max(W - th - 12, 0);
    if (W < tw + 3 * th) tw = W - 3 * th;

    FillRect(s, 0, 0, W + 1, H + 1, SysColor(kButtonFace));
    const ColorValue tab = BlendColor(SysColor(kButtonFace), SysColor(kButtonShadow), 50);
    FillRect(s, 0, 0, th + tw + 4, th + 1, tab);
    // th diagonal lines, each one pixel further right, with the blend percent falling linearly to
    // 0; for th 12 it runs 92, 83 and so on down to 0.
    for (int i = 1; i <= th; ++i) {
        const int percent =
            static_cast<int>(std::nearbyint((1.0 - static_cast<double>(i) / th) * 100.0));
        DrawLineRel(s, tw + 4 + i, 0, th, th, BlendColor(tab, SysColor(kButtonFace), percent));
    }
    // The panel starts under the tab and is edged in the tab colour.
    DrawPanel(s, 0, th, W, H - th, tab, 0, 0, 0);
    if (!caption_.empty()) {
        // Drawn twice, one pixel apart, the shadow first, so the caption looks raised.
        PrintText(s, caption_, 9, 1, SysColor(kButtonShadow));
        PrintText(s, caption_, 8, 0, BlendColor(SysColor(kButtonFace), SysColor(kWindow), 50));
    }
}

}  // namespace tev::widgets

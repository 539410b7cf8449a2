/*
 * A push button control: pointer and key events move it between looks, each look change repaints,
 * and Click runs onClick. Hover tracking with a leave timer brings the look back to Normal once
 * the pointer has left. Paint composes off-screen: a panel, a soft halo of the icon and caption
 * blended in, then the crisp icon and caption on top, with only the finished picture copied to the
 * drawing surface.
 */
#include "widgets/button.h"

#include "platform/system_colors.h"

namespace tev::widgets {

using namespace platform::syscolor;

Button::Button(Form& form, Control* parent) : Control(form, parent) {
    SetFont("meiryo", 9, 128);
}

void Button::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Redraw();
}

void Button::SetEnabled(bool enabled) {
    enabled_ = enabled;
    SetSurfaceEnabled(enabled);
    // Redraw follows, so the look is set without a repaint of its own.
    if (!enabled) look_ = Look::Normal;
    Redraw();
}

void Button::SetPicture(const render::Picture& icon) {
    icon_ = icon;
    // Paint uses these as the icon's drawn size; it reads the rows from iconHeight_ down as the
    // AND mask and the rows above it as the image.
    iconWidth_ = icon.width();
    iconHeight_ = icon.height();
    PrepareIcon(icon_);
    Redraw();
}

void Button::SetLook(Look look) {
    // An unchanged look costs no repaint.
    if (look == look_) return;
    look_ = look;
    Redraw();
}

void Button::Click() {
    if (onClick) onClick();
}

void Button::MouseMove(int buttons, int, int x, int y) {
    TrackHover(x, y);
    // With the left button held, PressedLook chooses by whether the pointer is inside 0..W by
    // 0..H, edges included.
    if ((buttons & platform::kLeftButton) == 0) {
        SetLook(Look::Hover);
    } else {
        SetLook(PressedLook(x >= 0 && y >= 0 && x <= W && y <= H));
    }
}

void Button::MouseDown(int button, int, int, int) {
    if (button == platform::kLeftButton && tracking() && enabled_) SetLook(Look::Pressed);
}

void Button::MouseUp(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    // Releasing inside shows Hover and clicks; outside it ends tracking.
    if (x >= 0 && y >= 0 && x <= W && y <= H) {
        SetLook(Look::Hover);
        Click();
    } else {
        EndTracking();
        SetLook(Look::Normal);
    }
}

void Button::KeyDown(int key, int, bool) {
    // Enter clicks on key down; Space only presses here and clicks on key up. Both show Pressed
    // even when disabled, but click only when enabled.
    if (key == platform::keys::kEnter) {
        SetLook(Look::Pressed);
        if (enabled_) Click();
    } else if (key == platform::keys::kSpace) {
        SetLook(Look::Pressed);
    }
}

void Button::KeyUp(int key, int) {
    if (key == platform::keys::kSpace && enabled_) Click();
    // Any key up returns the look to Normal.
    SetLook(Look::Normal);
}

void Button::FocusChanged(bool gained) {
    focused_ = gained;
    if (!gained) look_ = Look::Normal;
    Redraw();
}

void Button::LeaveTick() {
    // Ends tracking only when hovering with the pointer gone; otherwise the leave timer is paused.
    if (look_ == Look::Hover && !PointerInside()) {
        EndTracking();
        SetLook(Look::Normal);
    } else {
        PauseLeaveTimer();
    }
}

void Button::Paint() {
    if (W < 0 || H < 0) return;
    const render::TextSize text = caption_.empty() ? render::TextSize{} : render::MeasureText(surface(), caption_);
    const int tw = text.width;
    const int th = text.height;
    const int iw = iconWidth_;
    const int ih = iconHeight_;
    // Icon and caption are centred as one group, icon left of the text; e.g. W 80, tw 40 and iw 16
    // give ix 11 and tx 29.
    const int ix = (W - tw - iw) / 2 - 1;
    const int iy = (H - ih) / 2;
    const int tx = (W - tw - iw) / 2 + iw + 1;
    const int ty = (H - th) / 2;

    ColorValue fill = SysColor(kButtonFace);
    ColorValue edge = BlendColor(SysColor(kButtonFace), SysColor(kWindowFrame), 50);
    ColorValue captionColor = SysColor(kButtonText);
    if (look_ == Look::Pressed) {
        fill = BlendColor(SysColor(kButtonFace), SysColor(kWindowFrame), 50);
        edge = SysColor(kButtonText);
        captionColor = SysColor(kButtonHighlight);
    } else if (look_ == Look::Hover || look_ == Look::PressedOutside) {
        fill = SysColor(kButtonHighlight);
        edge = SysColor(kButtonText);
        captionColor = SysColor(kButtonText);
    }
    // The disabled colours override every look; focus tints the fill only in the Normal look.
    if (!enabled_) {
        fill = SysColor(kButtonFace);
        edge = BlendColor(SysColor(kButtonFace), SysColor(kWindowFrame), 75);
        captionColor = BlendColor(SysColor(kButtonFace), SysColor(kButtonText), 50);
    } else if (focused_ && look_ == Look::Normal) {
        fill = BlendColor(SysColor(kHighlight), SysColor(kButtonFace), 25);
        edge = BlendColor(SysColor(kHighlight), SysColor(kWindowFrame), 50);
        captionColor = SysColor(kButtonText);
    }

    // One pixel larger than W and H because the button covers 0..W inclusive.
    render::Picture a(W + 1, H + 1, 0, surface().scale());
    a.font = font();
    FillRect(a, 0, 0, W + 1, H + 1, SysColor(kButtonFace));
    DrawPanel(a, 0, 0, W, H, edge, fill, 0, 3);
    render::Picture b = a;

    const bool hasIcon = iw > 0 && ih > 0;
    const auto drawIcon = [&](render::Picture& target, int x, int y) {
        CopyBits(target, x, y, iw, ih, icon_, 0, ih, render::RasterOp::SrcAnd);
        CopyBits(target, x, y, iw, ih, icon_, 0, 0, render::RasterOp::SrcInvert);
    };
    // A disabled button shows only the icon's mask silhouette and the dimmed caption, with no
    // halo.
    if (!enabled_) {
        if (hasIcon) CopyBits(b, ix, iy, iw, ih, icon_, 0, ih, render::RasterOp::SrcAnd);
        PrintText(b, caption_, tx, ty, captionColor);
    } else {
        // The icon drawn one pixel off in four directions and the caption one pixel right form the
        // halo.
        if (hasIcon) {
            drawIcon(b, ix - 1, iy);
            drawIcon(b, ix + 1, iy);
            drawIcon(b, ix, iy - 1);
            drawIcon(b, ix, iy + 1);
        }
        PrintText(b, caption_, tx + 1, ty, captionColor);
    }
    // Mixes the plain panel into the halo picture with weight 192, which softens the halo.
    BlendCopy(b, 0, 0, W + 1, H + 1, a, 0, 0, W + 1, H + 1, 192);
    a = b;
    if (enabled_) {
        if (hasIcon) drawIcon(a, ix, iy);
        PrintText(a, caption_, tx, ty, captionColor);
    }
    // The surface gets only the finished picture.
    CopyBits(drawingSurface(), 0, 0, W + 1, H + 1, a, 0, 0);
}

}  // namespace tev::widgets

/*
 * A horizontal slider that keeps value_ within [min_, max_]. Presses at either end step the value
 * by minC_ and repeat while held, and between the ends the thumb follows the pointer column.
 * MouseDown picks a zone, MouseMove with the left button updates a held arrow or the drag, MouseUp
 * clears the zone, and repeat_ ticks run RepeatTick. Pointer events and ticks end in Change, which
 * calls onChange when it is set, while the setters only redraw.
 */
#include "widgets/scroll_h.h"

#include "base/numeric.h"
#include "platform/system_colors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tev::widgets {

using namespace platform::syscolor;

namespace {

constexpr int kRepeatFirst = 300;
constexpr int kRepeatNext = 50;

// Clamps to [low, high] with the low bound winning when the two cross.
long long ClampRange(long long v, long long low, long long high) {
    if (v > high) v = high;
    if (v < low) v = low;
    return v;
}

}  // namespace

ScrollH::ScrollH(Form& form, Control* parent) : Control(form, parent), repeat_(form.toolkit(), [this] { RepeatTick(); }) {
    repeat_.SetInterval(kRepeatFirst);
    repeat_.Stop();
    SetFont("meiryo", 9, 128);
}

// Value and bound setters clamp value_ again; SetMinC and SetMaxC only store.
void ScrollH::SetValue(std::int32_t value) {
    value_ = value;
    ClampValue();
    Redraw();
}
void ScrollH::SetMin(std::int32_t value) {
    min_ = value;
    ClampValue();
    Redraw();
}
void ScrollH::SetMax(std::int32_t value) {
    max_ = value;
    ClampValue();
    Redraw();
}
void ScrollH::SetMinC(std::int32_t value) {
    minC_ = value;
    Redraw();
}
void ScrollH::SetMaxC(std::int32_t value) {
    maxC_ = value;
    Redraw();
}

// Disabling stops the repeat and drops the held zone and the look, ending any press in progress.
void ScrollH::SetEnabled(bool enabled) {
    enabled_ = enabled;
    SetSurfaceEnabled(enabled);
    if (!enabled) {
        repeat_.Stop();
        zone_ = SliderZone::None;
        look_ = Look::Normal;
        EndTracking();
    }
    Redraw();
}

void ScrollH::ClampValue() { value_ = static_cast<std::int32_t>(ClampRange(value_, min_, max_)); }

int ScrollH::ThumbCentre() const {
    // With Max 0 the value has no scale; the thumb then rests at the left end.
    const double fraction = max_ != 0 ? static_cast<double>(value_) / max_ : 0.0;
    // The centre runs from H to W - H in proportion to value_ / max_. With W 200, H 20, max 100
    // and value 50, it is 100.
    const double centre = std::nearbyint(fraction * (static_cast<double>(W) - 2.0 * H) + H);
    return static_cast<int>(ClampRange(static_cast<long long>(std::clamp(centre, -1e15, 1e15)), H,
                                       static_cast<long long>(W) - H));
}

// This inverts ThumbCentre. The column is clamped to [H, W - H] and scaled to 0..max_, so in the
// example above column 60 gives 25. The result is then clamped to the bounds.
std::int32_t ScrollH::ValueAtColumn(int column) const {
    const long long col = ClampRange(column, H, static_cast<long long>(W) - H);
    const double span = static_cast<double>(W) - 2.0 * H;
    const double v = span > 0 ? std::nearbyint((static_cast<double>(col) - H) / span * max_) : 0.0;
    return static_cast<std::int32_t>(ClampRange(static_cast<long long>(v), min_, max_));
}

void ScrollH::Change() {
    if (onChange) onChange();
}

void ScrollH::Step(long long delta) {
    // Adding in long long keeps value_ + delta from overflowing before the clamp.
    value_ = static_cast<std::int32_t>(ClampRange(static_cast<long long>(value_) + delta, min_, max_));
}

void ScrollH::RepeatTick() {
    if (!enabled_) return;
    // The first tick switches to the short interval. Steps happen only while an arrow is held with
    // the pointer on it, but every tick redraws and calls Change.
    if (repeat_.interval() != kRepeatNext) repeat_.SetInterval(kRepeatNext);
    if (zone_ == SliderZone::LeftArrowHeld) Step(-static_cast<long long>(minC_));
    if (zone_ == SliderZone::RightArrowHeld) Step(minC_);
    Redraw();
    Change();
}

void ScrollH::MouseMove(int buttons, int, int x, int y) {
    TrackHover(x, y);
    const bool inside = x >= 0 && y >= 0 && x <= W && y <= H;
    if ((buttons & platform::kLeftButton) == 0) {
        look_ = Look::Hover;
        zone_ = inside ? HoverZone(x) : SliderZone::None;
        Redraw();
        return;
    }
    // A held arrow turns Off while the pointer is off it, stopping the repeat; a thumb drag sets
    // value_ from the column.
    look_ = PressedLook(inside);
    const long long g = G();
    switch (zone_) {
        case SliderZone::LeftArrowHeld:
        case SliderZone::LeftArrowHeldOff:
            HoldArrow(SliderZone::LeftArrowHeld, SliderZone::LeftArrowHeldOff,
                      x <= H - g && x >= 1 && y >= 1 && y < H);
            break;
        case SliderZone::RightArrowHeld:
        case SliderZone::RightArrowHeldOff:
            HoldArrow(SliderZone::RightArrowHeld, SliderZone::RightArrowHeldOff,
                      x >= static_cast<long long>(W) - H + g && x < W && y > 0 && y < H);
            break;
        case SliderZone::ThumbDragged: value_ = ValueAtColumn(x); break;
        default: break;
    }
    Redraw();
    Change();
}

SliderZone ScrollH::HoverZone(int x) const {
    const long long g = G();
    SliderZone zone = SliderZone::None;
    if (x <= H - g) zone = SliderZone::LeftArrow;
    if (x >= static_cast<long long>(W) - H + g) zone = SliderZone::RightArrow;
    // Later tests override earlier ones, so within g of the thumb centre the thumb wins over an
    // arrow.
    if (ThumbExists() && std::llabs(static_cast<long long>(x) - ThumbCentre()) < g) zone = SliderZone::Thumb;
    return zone;
}

void ScrollH::HoldArrow(SliderZone on, SliderZone off, bool pointerOnArrow) {
    if (pointerOnArrow) {
        repeat_.Start();
        zone_ = on;
    } else {
        repeat_.Stop();
        zone_ = off;
    }
}

// An arrow press steps once right away and starts the repeat at the long interval. A press between
// the arrows jumps the value to the pointer's column only when a thumb exists.
void ScrollH::MouseDown(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    if (x < 0 || y < 0 || x > W || y > H) return;
    const long long g = G();
    look_ = Look::Pressed;
    if (x <= H - g) {
        zone_ = SliderZone::LeftArrowHeld;
        repeat_.SetInterval(kRepeatFirst);
        repeat_.Start();
        Step(-static_cast<long long>(minC_));
    } else if (x >= static_cast<long long>(W) - H + g) {
        zone_ = SliderZone::RightArrowHeld;
        repeat_.SetInterval(kRepeatFirst);
        repeat_.Start();
        Step(minC_);
    } else if (ThumbExists()) {
        zone_ = SliderZone::ThumbDragged;
        repeat_.Stop();
        value_ = ValueAtColumn(x);
    }
    Redraw();
    Change();
}

void ScrollH::MouseUp(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    repeat_.Stop();
    // The long interval is restored so the next press waits again before repeating.
    repeat_.SetInterval(kRepeatFirst);
    zone_ = SliderZone::None;
    if (x < 0 || y < 0 || x > W || y > H) {
        EndTracking();
        look_ = Look::Normal;
    } else {
        look_ = Look::Hover;
    }
    Redraw();
    Change();
}

void ScrollH::Wheel(std::int32_t wheelParam) {
    if (!enabled_) return;
    // Integer division truncates toward zero, so a wheelParam of 5242800 lowers the value by 2 and
    // smaller values do nothing. This step ignores minC_.
    Step(-static_cast<long long>(wheelParam / 2621400));
    Redraw();
    Change();
}

void ScrollH::LeaveTick() {
    if (PointerInside()) {
        PauseLeaveTimer();
        return;
    }
    bool changed = false;
    // Only the hover zones are cleared when the pointer leaves; a held zone stays.
    if (zone_ == SliderZone::LeftArrow || zone_ == SliderZone::RightArrow || zone_ == SliderZone::Thumb) {
        zone_ = SliderZone::None;
        changed = true;
    }
    if (look_ == Look::Hover) {
        EndTracking();
        look_ = Look::Normal;
        changed = true;
    } else {
        PauseLeaveTimer();
    }
    if (changed) Redraw();
}

void ScrollH::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    ColorValue leftArrow = BlendColor(SysColor(kButtonText), SysColor(kButtonFace), 50);
    ColorValue rightArrow = leftArrow;
    ColorValue thumbEdge = leftArrow;
    ColorValue thumbFace = BlendColor(SysColor(kButtonFace), SysColor(kWindow), 50);
    // The Normal look uses half-blended colours and any other look uses full contrast. The zone
    // then overrides one part: the highlight colour for a hover, and fixed RGB colours for held
    // and Off parts.
    if (look_ != Look::Normal) {
        leftArrow = rightArrow = thumbEdge = SysColor(kButtonText);
        thumbFace = SysColor(kWindow);
    }
    switch (zone_) {
        case SliderZone::LeftArrow: leftArrow = SysColor(kHighlight); break;
        case SliderZone::RightArrow: rightArrow = SysColor(kHighlight); break;
        case SliderZone::Thumb: thumbEdge = SysColor(kHighlight); thumbFace = SysColor(kWindow); break;
        case SliderZone::LeftArrowHeld: leftArrow = RgbValue(255, 0, 0); break;
        case SliderZone::LeftArrowHeldOff: leftArrow = RgbValue(255, 255, 0); break;
        case SliderZone::RightArrowHeld: rightArrow = RgbValue(255, 0, 0); break;
        case SliderZone::RightArrowHeldOff: rightArrow = RgbValue(255, 255, 0); break;
        case SliderZone::ThumbDragged: thumbEdge = RgbValue(255, 0, 0); thumbFace = RgbValue(255, 255, 0); break;
        default: break;
    }
    FillRect(s, 0, 0, W + 1, H + 1, SysColor(kButtonFace));
    if (look_ != Look::Normal) {
        DrawPanel(s, 0, 0, W, H, BlendColor(SysColor(kButtonText), SysColor(kButtonFace), 50),
                  BlendColor(SysColor(kButtonText), SysColor(kButtonFace), 25), 0, 1);
    }
    DrawGlyph(s, kGlyphArrowLeft, 0, 0, H, H, leftArrow);
    DrawGlyph(s, kGlyphArrowRight, W - H, 0, H, H, rightArrow);
    if (ThumbExists()) DrawPanel(s, ThumbCentre() - 3, 1, 6, H - 2, thumbEdge, thumbFace, 0, 1);
}

}  // namespace tev::widgets

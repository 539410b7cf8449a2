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

void ScrollH::SetValue(std::int32_t value) {
    value_ = value;
    Redraw();
}
void ScrollH::SetMin(std::int32_t value) {
    min_ = value;
    Redraw();
}
void ScrollH::SetMax(std::int32_t value) {
    max_ = value;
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

void ScrollH::SetEnabled(bool enabled) {
    enabled_ = enabled;
    SetSurfaceEnabled(enabled);
    if (!enabled) {
        repeat_.Stop();
        zone_ = 0;
        look_ = 0;
        EndTracking();
    }
    Redraw();
}

void ScrollH::ClampValue() { value_ = static_cast<std::int32_t>(ClampRange(value_, min_, max_)); }

int ScrollH::ThumbCentre() const {
    // With Max 0 the value has no scale; the thumb then rests at the left end.
    const double fraction = max_ != 0 ? static_cast<double>(value_) / max_ : 0.0;
    const double centre = std::nearbyint(fraction * (static_cast<double>(W) - 2.0 * H) + H);
    return static_cast<int>(ClampRange(static_cast<long long>(std::clamp(centre, -1e15, 1e15)), H,
                                       static_cast<long long>(W) - H));
}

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
    value_ = static_cast<std::int32_t>(ClampRange(static_cast<long long>(value_) + delta, min_, max_));
}

void ScrollH::RepeatTick() {
    if (!enabled_) return;
    if (repeat_.interval() != kRepeatNext) repeat_.SetInterval(kRepeatNext);
    if (zone_ == 10) Step(-static_cast<long long>(minC_));
    if (zone_ == 20) Step(minC_);
    ClampValue();
    Redraw();
    Change();
}

void ScrollH::MouseMove(int buttons, int, int x, int y) {
    TrackHover(x, y);
    const bool inside = x >= 0 && y >= 0 && x <= W && y <= H;
    const long long g = G();
    if ((buttons & platform::kLeftButton) == 0) {
        look_ = 1;
        int zone = 0;
        if (inside) {
            if (x <= H - g) zone = 1;
            if (x >= static_cast<long long>(W) - H + g) zone = 2;
            if (ThumbExists() && std::llabs(static_cast<long long>(x) - ThumbCentre()) < g) zone = 3;
        }
        zone_ = zone;
        Redraw();
        return;
    }
    look_ = inside ? 2 : 3;
    if (zone_ == 10 || zone_ == 11) {
        if (x > H - g || x < 1 || y < 1 || y >= H) {
            repeat_.Stop();
            zone_ = 11;
        } else {
            repeat_.Start();
            zone_ = 10;
        }
    } else if (zone_ == 20 || zone_ == 21) {
        if (x >= static_cast<long long>(W) - H + g && x < W && y > 0 && y < H) {
            repeat_.Start();
            zone_ = 20;
        } else {
            repeat_.Stop();
            zone_ = 21;
        }
    } else if (zone_ == 30) {
        value_ = ValueAtColumn(x);
    }
    Redraw();
    Change();
}

void ScrollH::MouseDown(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    if (x < 0 || y < 0 || x > W || y > H) return;
    const long long g = G();
    look_ = 2;
    if (x <= H - g) {
        zone_ = 10;
        repeat_.SetInterval(kRepeatFirst);
        repeat_.Start();
        Step(-static_cast<long long>(minC_));
    } else if (x >= static_cast<long long>(W) - H + g) {
        zone_ = 20;
        repeat_.SetInterval(kRepeatFirst);
        repeat_.Start();
        Step(minC_);
    } else if (ThumbExists()) {
        zone_ = 30;
        repeat_.Stop();
        value_ = ValueAtColumn(x);
    }
    Redraw();
    Change();
}

void ScrollH::MouseUp(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    repeat_.Stop();
    repeat_.SetInterval(kRepeatFirst);
    zone_ = 0;
    if (x < 0 || y < 0 || x > W || y > H) {
        EndTracking();
        look_ = 0;
    } else {
        look_ = 1;
    }
    Redraw();
    Change();
}

void ScrollH::Wheel(std::int32_t wheelParam) {
    if (!enabled_) return;
    const long long v = static_cast<long long>(value_) - wheelParam / 2621400;
    value_ = static_cast<std::int32_t>(ClampRange(v, INT32_MIN, INT32_MAX));
    Redraw();
    Change();
}

void ScrollH::LeaveTick() {
    if (PointerInside()) return;
    bool changed = false;
    if (zone_ <= 3 && zone_ != 0) {
        zone_ = 0;
        changed = true;
    }
    if (look_ == 1) {
        EndTracking();
        look_ = 0;
        changed = true;
    }
    if (changed) Redraw();
}

void ScrollH::Paint() {
    ClampValue();
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    ColorValue leftArrow = BlendColor(SysColor(kButtonText), SysColor(kButtonFace), 50);
    ColorValue rightArrow = leftArrow;
    ColorValue thumbEdge = leftArrow;
    ColorValue thumbFace = BlendColor(SysColor(kButtonFace), SysColor(kWindow), 50);
    if (look_ > 0) {
        leftArrow = rightArrow = thumbEdge = SysColor(kButtonText);
        thumbFace = SysColor(kWindow);
    }
    switch (zone_) {
        case 1: leftArrow = SysColor(kHighlight); break;
        case 2: rightArrow = SysColor(kHighlight); break;
        case 3: thumbEdge = SysColor(kHighlight); thumbFace = SysColor(kWindow); break;
        case 10: leftArrow = RgbValue(255, 0, 0); break;
        case 11: leftArrow = RgbValue(255, 255, 0); break;
        case 20: rightArrow = RgbValue(255, 0, 0); break;
        case 21: rightArrow = RgbValue(255, 255, 0); break;
        case 30: thumbEdge = RgbValue(255, 0, 0); thumbFace = RgbValue(255, 255, 0); break;
        default: break;
    }
    FillRect(s, 0, 0, W + 1, H + 1, SysColor(kButtonFace));
    if (look_ > 0) {
        DrawPanel(s, 0, 0, W, H, BlendColor(SysColor(kButtonText), SysColor(kButtonFace), 50),
                  BlendColor(SysColor(kButtonText), SysColor(kButtonFace), 25), 0, 1);
    }
    DrawGlyph(s, kGlyphArrowLeft, 0, 0, H, H, leftArrow);
    DrawGlyph(s, kGlyphArrowRight, W - H, 0, H, H, rightArrow);
    if (ThumbExists()) DrawPanel(s, ThumbCentre() - 3, 1, 6, H - 2, thumbEdge, thumbFace, 0, 1);
}

}  // namespace tev::widgets

/*
 * Keeps the Screen group's sliders for the offsets, zoom and angle in step with the engine's view.
 * Most paths that move the view (Start, RestoreView, MoveView, TurnView, FollowPreview and the
 * reset) set a slider first and give the engine the value the slider holds afterwards. The one
 * exception is RestoreView's angle, which goes to the engine as saved. SetOffset takes both
 * coordinates, so each call passes the other one as the view holds it, read again after the call
 * before. User moves of a slider arrive at OnSlider.
 */
#include "app/panels/screen_panel.h"

#include "app/main_controls.h"
#include "engine/engine.h"
#include "widgets/scroll_h.h"

#include <algorithm>
#include <limits>

namespace tev::app {

using widgets::CheckValue;

namespace {

constexpr ControlRow kRows[] = {
    FrameRow(kFrameScreen, {99, 232, 129, 90}, "Screen", kCaptionFrameScreen),
    SliderRow(kSliderOffsetX, kFrameScreen, {4, 16, 120, 12}, 255, 0, 1),
    SliderRow(kSliderOffsetY, kFrameScreen, {4, 29, 120, 12}, 255, 0, 1),
    SliderRow(kSliderZoom, kFrameScreen, {4, 42, 120, 12}, 255, 0, 1),
    SliderRow(kSliderAngle, kFrameScreen, {4, 55, 120, 12}, 720, 360, 10),
    SwitchRow(kSwitchRotate, kFrameScreen, {4, 68, 54, 16}, "Rotate", kCaptionRotate, CheckValue::Off),
    CommandRow(kCommandResetView, kFrameScreen, {59, 68, 65, 16}, kCaptionResetView, true),
};

// Narrows by saturating: 3000000000 becomes 2147483647.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ScreenPanel::ScreenPanel(const PanelContext& context) : Panel(context, kRows) {}

void ScreenPanel::Start() {
    const auto& view = engine_.view();
    // Sets the range from 0 to max and centres the value; with a width of 640, the offset starts
    // at 320.
    const auto centre = [this](int k, std::int32_t max) {
        widgets::ScrollH& slider = PicScr1(k);
        slider.SetMin(0);
        slider.SetMax(max);
        slider.SetValue(slider.Max() / 2);
        return slider.Value();
    };
    engine_.SetOffset(centre(kSliderOffsetX, view.ScreenInfo.width), engine_.view().ViewOffsetY);
    // ViewOffsetX is read again here, so the X set just above is kept.
    engine_.SetOffset(engine_.view().ViewOffsetX, centre(kSliderOffsetY, view.ScreenInfo.height));
    widgets::ScrollH& zoom = PicScr1(kSliderZoom);
    zoom.SetMin(0);
    zoom.SetMax(200);
    zoom.SetValue(100);
    engine_.SetZoom(zoom.Value());
}

void ScreenPanel::ShowView() {
    const auto& view = engine_.view();
    // The slider takes the angle without its fraction; the engine's angle is left as it is.
    PicScr1(kSliderAngle).SetValue(static_cast<std::int32_t>(view.ViewAngle));
    PicScr1(kSliderZoom).SetValue(view.ViewZoom);
    PicScr1(kSliderOffsetY).SetValue(view.ViewOffsetY);
    PicScr1(kSliderOffsetX).SetValue(view.ViewOffsetX);
}

SavedView ScreenPanel::View() const {
    const auto& view = engine_.view();
    return {view.ViewOffsetX, view.ViewOffsetY, view.ViewZoom, view.ViewAngle};
}

void ScreenPanel::RestoreView(const SavedView& saved) {
    const auto restore = [this](int k, std::int32_t value) {
        PicScr1(k).SetValue(value);
        // The value is read back, so an out-of-range saved value reaches the engine as the slider
        // holds it.
        return PicScr1(k).Value();
    };
    engine_.SetOffset(restore(kSliderOffsetX, saved.offsetX), engine_.view().ViewOffsetY);
    engine_.SetOffset(engine_.view().ViewOffsetX, restore(kSliderOffsetY, saved.offsetY));
    engine_.SetZoom(restore(kSliderZoom, saved.zoom));
    // The angle keeps its fraction, which a turning view ("Rotate") has.
    restore(kSliderAngle, static_cast<std::int32_t>(saved.angle));
    engine_.SetAngle(saved.angle);
}

void ScreenPanel::MoveView(std::int64_t offsetX, std::int64_t offsetY) {
    // Each offset is first saturated to int32, then held by the slider's range; the engine gets
    // the slider's value.
    PicScr1(kSliderOffsetX).SetValue(Clamped(offsetX));
    engine_.SetOffset(PicScr1(kSliderOffsetX).Value(), engine_.view().ViewOffsetY);
    PicScr1(kSliderOffsetY).SetValue(Clamped(offsetY));
    engine_.SetOffset(engine_.view().ViewOffsetX, PicScr1(kSliderOffsetY).Value());
}

void ScreenPanel::TurnView(std::int32_t zoom, std::int32_t angle) {
    PicScr1(kSliderZoom).SetValue(zoom);
    engine_.SetZoom(PicScr1(kSliderZoom).Value());
    PicScr1(kSliderAngle).SetValue(angle);
    engine_.SetAngle(static_cast<float>(PicScr1(kSliderAngle).Value()));
}

void ScreenPanel::FollowPreview(int oldCenterX, int oldCenterY) {
    const auto& view = engine_.view();
    const auto follow = [](widgets::ScrollH& slider, std::int32_t max, std::int64_t value) {
        slider.SetMax(max);
        // The max is set before the value, so the value is clamped to the new range. For example,
        // an offset of 100 with the centre moved from 320 to 400 becomes 180.
        slider.SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, max)));
        return slider.Value();
    };
    engine_.SetOffset(follow(PicScr1(kSliderOffsetX), view.ScreenInfo.width,
                              std::int64_t{view.ViewOffsetX} + view.ScreenInfo.centerX - oldCenterX), engine_.view().ViewOffsetY);
    engine_.SetOffset(engine_.view().ViewOffsetX, follow(PicScr1(kSliderOffsetY), view.ScreenInfo.height,
                              std::int64_t{view.ViewOffsetY} + view.ScreenInfo.centerY - oldCenterY));
}

void ScreenPanel::ShowAngle(std::int32_t angle) { PicScr1(kSliderAngle).SetValue(angle); }

void ScreenPanel::OnCommand(int k) {
    if (k != kCommandResetView) return;
    const auto& screen = engine_.view().ScreenInfo;
    // Each slider is set and then run through SliderChange as a user's move would be: an angle of
    // 360, a zoom of 100 and the offsets at the preview's centre.
    PicScr1(kSliderAngle).SetValue(360);
    SliderChange(kSliderAngle);
    PicScr1(kSliderZoom).SetValue(100);
    SliderChange(kSliderZoom);
    PicScr1(kSliderOffsetY).SetValue(screen.height / 2);
    SliderChange(kSliderOffsetY);
    PicScr1(kSliderOffsetX).SetValue(screen.width / 2);
    SliderChange(kSliderOffsetX);
}

void ScreenPanel::OnSwitch(int k, CheckValue value) {
    if (k == kSwitchRotate) engine_.SetShowRotate(value == CheckValue::On);
}

void ScreenPanel::OnSlider(int k, std::int32_t value) {
    switch (k) {
        case kSliderAngle: engine_.SetAngle(static_cast<float>(value)); break;
        case kSliderZoom: engine_.SetZoom(value); break;
        // An offset slider changes its own coordinate and keeps the other as the view has it.
        case kSliderOffsetY: engine_.SetOffset(engine_.view().ViewOffsetX, value); break;
        case kSliderOffsetX: engine_.SetOffset(value, engine_.view().ViewOffsetY); break;
        default: break;
    }
}

}  // namespace tev::app

/*
 * Runs the Play group: fast play, the frame-delay slider, the mask, pause and single step. Switch
 * and slider changes arrive at OnSwitch and OnSlider and are passed to the engine. Loaded and
 * LockForReport move the pause and fast-play switches between their plain and locked values.
 * PauseForStep switches pause on through OptionSwitch, the same path a change of the switch takes.
 */
#include "app/panels/play_panel.h"

#include "app/main_controls.h"
#include "engine/engine.h"
#include "widgets/button.h"
#include "widgets/scroll_h.h"

namespace tev::app {

using widgets::CheckValue;

namespace {

constexpr ControlRow kRows[] = {
    FrameRow(kFramePlay, {99, 326, 129, 82}, "Play", kCaptionFramePlay),
    SwitchRow(kSwitchSpeedUp, kFramePlay, {4, 16, 64, 16}, "SpeedUp", kCaptionSpeedUp, CheckValue::Off),
    SliderRow(kSliderFrameDelay, kFramePlay, {69, 16, 54, 16}, 60, 0, 3),
    SwitchRow(kSwitchMask, kFramePlay, {4, 34, 120, 16}, "Mask", kCaptionMask, CheckValue::Off),
    SwitchRow(kSwitchPause, kFramePlay, {4, 52, 54, 16}, "Pause", kCaptionPause, CheckValue::Off),
    CommandRow(kCommandStep, kFramePlay, {59, 52, 65, 16}, kCaptionStep, false),
};

}  // namespace

PlayPanel::PlayPanel(const PanelContext& context) : Panel(context, kRows) {}

void PlayPanel::Loaded() {
    const auto& view = engine_.view();
    C2(kSwitchSpeedUp).SetValue(CheckValue::Off);
    // With fast play off, the delay comes from the slider again, and the slider shows.
    engine_.SetFrameDelay(static_cast<float>(PicScr1(kSliderFrameDelay).Value()));
    PicScr1(kSliderFrameDelay).SetVisible(true);
    widgets::CheckButton& pause = C2(kSwitchPause);
    // The locked values a report left go back to plain ones, keeping on or off.
    if (pause.Value() == CheckValue::OffLocked) pause.SetValue(CheckValue::Off);
    if (pause.Value() == CheckValue::OnLocked) pause.SetValue(CheckValue::On);
    engine_.SetPaused(pause.Value() != CheckValue::Off);
    // view refers to the engine's state, so it shows the pause SetPaused just set; Step is enabled
    // only while paused.
    Command1(kCommandStep).SetEnabled(view.Paused);
}

void PlayPanel::LockForReport() {
    engine_.SetFrameDelay(static_cast<float>(PicScr1(kSliderFrameDelay).Value()));
    PicScr1(kSliderFrameDelay).SetVisible(true);
    C2(kSwitchSpeedUp).SetValue(CheckValue::OffLocked);
    widgets::CheckButton& pause = C2(kSwitchPause);
    if (pause.Value() == CheckValue::Off) pause.SetValue(CheckValue::OffLocked);
    if (pause.Value() == CheckValue::On) pause.SetValue(CheckValue::OnLocked);
    // After a report the engine plays on, whatever the locked pause switch shows.
    Command1(kCommandStep).SetEnabled(false);
    engine_.SetPaused(false);
}

bool PlayPanel::PauseForStep() {
    const auto& view = engine_.view();
    // Already paused with no step waiting: nothing to do. A pause with a step pending goes on, so
    // that the step is cancelled.
    if (view.Paused && !view.StepPending) return true;
    widgets::CheckButton& pause = C2(kSwitchPause);
    // A hidden or locked switch cannot be used.
    if (!pause.Visible() || IsLocked(pause.Value())) return false;
    // A step asked for and not run yet is dropped with the pause.
    engine_.CancelStep();
    pause.SetValue(CheckValue::On);
    // The change goes through OptionSwitch rather than straight to the engine.
    OptionSwitch(kSwitchPause);
    return true;
}

void PlayPanel::OnCommand(int k) {
    if (k != kCommandStep) return;
    engine_.RequestStep();
}

void PlayPanel::OnSwitch(int k, CheckValue value) {
    const auto& view = engine_.view();
    switch (k) {
        case kSwitchMask: engine_.SetShowMask(value == CheckValue::On); break;
        case kSwitchPause:
            engine_.SetPaused(value == CheckValue::On);
            // This reads the pause the line above set, through the view reference.
            Command1(kCommandStep).SetEnabled(view.Paused);
            break;
        case kSwitchSpeedUp:
            // Fast play gives the engine a fixed delay and hides the slider; turning it off gives
            // the slider's value back.
            if (value == CheckValue::On) {
                engine_.SetFrameDelay(-15.0f);
                PicScr1(kSliderFrameDelay).SetVisible(false);
            } else {
                engine_.SetFrameDelay(static_cast<float>(PicScr1(kSliderFrameDelay).Value()));
                PicScr1(kSliderFrameDelay).SetVisible(true);
            }
            break;
        default: break;
    }
}

void PlayPanel::OnSlider(int k, std::int32_t value) {
    // Only the frame-delay slider sets anything here.
    if (k == kSliderFrameDelay) engine_.SetFrameDelay(static_cast<float>(value));
}

}  // namespace tev::app

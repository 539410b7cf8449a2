#include "app/main_window.h"

#include "model/animation_cycle.h"

#include <algorithm>

namespace tev::app {

using widgets::CheckValue;

namespace {

// The room kept free around the fitted frames, in preview pixels.
constexpr std::int64_t kFitMargin = 4;

}  // namespace

bool MainWindow::PauseForStep() {
    if (engine.view().Paused && !engine.view().StepPending) return true;
    widgets::CheckButton& pause = *C2[kSwitchPause];
    if (!pause.Visible() || IsLocked(pause.Value())) return false;
    // A step asked for and not run yet is dropped with the pause.
    engine.CancelStep();
    pause.SetValue(CheckValue::On);
    OptionSwitch(kSwitchPause);
    return true;
}

void MainWindow::StepBack() { GoToTick(ShownTick(engine.model()) - 1); }

void MainWindow::GoToFirstTick() { GoToTick(0); }

void MainWindow::GoToTick(std::int64_t tick) {
    if (!engine.model().HasCurrentAnim() || engine.view().EngineHalted) return;
    if (engine.view().AutoScan) {
        Status->Show("Auto Scan is on: switch it off to step back");
        return;
    }
    if (!PauseForStep() || tick < 0) return;
    engine.ReplayTo(static_cast<std::int32_t>(std::min<std::int64_t>(tick, engine.model().AnimFrame)));
}

void MainWindow::FitPreview() {
    const auto& view = engine.view();
    const auto& model = engine.model();
    std::int64_t ticks = 1;
    if (model.HasCurrentAnim()) {
        const model::AnimationCycle cycle = model::CycleOf(model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)]);
        ticks = std::clamp<std::int64_t>(cycle.lead + cycle.ticks, 1, kFitTicks);
    }
    render::FrameBounds bounds;
    if (view.EngineHalted || !engine.PlayedBounds(ticks, bounds)) return;
    const std::int64_t width = view.ScreenInfo.width;
    const std::int64_t height = view.ScreenInfo.height;
    const std::int64_t needX = std::int64_t{bounds.maxX} - bounds.minX + 2 * kFitMargin;
    const std::int64_t needY = std::int64_t{bounds.maxY} - bounds.minY + 2 * kFitMargin;
    // The magnifier, the view's only zoom that leaves written frames alone, as far as they fit.
    int zoom = 1;
    while (zoom < widgets::PictureBox::kMaxZoom && needX * (zoom + 1) <= width && needY * (zoom + 1) <= height) ++zoom;
    // The frames' centre goes to the preview's centre: a point x of the character shows at the
    // preview's x + ViewOffsetX.
    const auto place = [](widgets::ScrollH& slider, std::int64_t value) {
        slider.SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, slider.Min(), slider.Max())));
        return slider.Value();
    };
    const std::int32_t x = place(*PicScr1[kSliderOffsetX], width / 2 - (std::int64_t{bounds.minX} + bounds.maxX) / 2);
    engine.SetOffset(x, place(*PicScr1[kSliderOffsetY], height / 2 - (std::int64_t{bounds.minY} + bounds.maxY) / 2));
    ZoomPreview(1, P1->width() / 2, P1->height() / 2);
    ZoomPreview(zoom, P1->width() / 2, P1->height() / 2);
    const std::string what = model.HasCurrentAnim() ? std::to_string(ticks) + " ticks" : "the pose";
    Status->Show(needX > width || needY > height ? "Fit: " + what + " centred; larger than the preview"
                                                 : "Fit: " + what + " in view at " + std::to_string(zoom) + "x");
}

void MainWindow::UpdateTimeline() {
    const auto& model = engine.model();
    // Before a character is loaded there is nothing to tell.
    if (model.PartCount < 1) {
        timeline_ = TimelineReadout();
        return;
    }
    const model::AnimationCycle cycle = model.HasCurrentAnim()
                                            ? model::CycleOf(model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)])
                                            : model::AnimationCycle();
    timeline_ = ReadTimeline(model, engine.animation().scanState, cycle, HoveredPart());
}

}  // namespace tev::app

/*
 * Turns three sliders in the BG Color frame into the preview's background colour. Colour packs the
 * red, green and blue slider values with render::Rgb. Any slider move sets the engine's background
 * to that colour.
 */
#include "app/panels/bg_color_panel.h"

#include "app/main_controls.h"
#include "engine/engine.h"
#include "widgets/scroll_h.h"

namespace tev::app {

namespace {

constexpr ControlRow kRows[] = {
    FrameRow(kFrameBgColor, {2, 232, 93, 60}, "BG Color", kCaptionFrameBgColor),
    SliderRow(kSliderRed, kFrameBgColor, {4, 16, 85, 12}, 255, 180, 5),
    SliderRow(kSliderGreen, kFrameBgColor, {4, 29, 85, 12}, 255, 180, 5),
    SliderRow(kSliderBlue, kFrameBgColor, {4, 43, 85, 12}, 255, 180, 5),
};

}  // namespace

BgColorPanel::BgColorPanel(const PanelContext& context) : Panel(context, kRows) {}

std::int32_t BgColorPanel::Colour() const {
    return static_cast<std::int32_t>(
        render::Rgb(PicScr1(kSliderRed).Value(), PicScr1(kSliderGreen).Value(), PicScr1(kSliderBlue).Value()));
}

// The slider's index and value are ignored: the colour is read again from all three sliders, so
// one move always sends a complete colour.
void BgColorPanel::OnSlider(int, std::int32_t) {
    engine_.SetBackground(Colour());
}

}  // namespace tev::app

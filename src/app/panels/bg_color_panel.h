#pragma once

#include "app/panels/panel.h"

namespace tev::app {

// AXFrame and PicScr1 of the BG Color group.
inline constexpr int kFrameBgColor = 2;
inline constexpr int kSliderRed = 2;  // red, green and blue of the background colour
inline constexpr int kSliderGreen = 3;
inline constexpr int kSliderBlue = 4;

// The BG Color group: three sliders for the preview's background colour.
class BgColorPanel : public Panel {
public:
    explicit BgColorPanel(const PanelContext& context);
    // The colour the sliders make, 0x00BBGGRR.
    std::int32_t Colour() const;

protected:
    void OnSlider(int k, std::int32_t value) override;
};

}  // namespace tev::app

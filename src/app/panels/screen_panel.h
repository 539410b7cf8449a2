#pragma once

#include "app/panels/panel.h"

namespace tev::app {

// AXFrame, Command1, C2 and PicScr1 of the Screen group.
inline constexpr int kFrameScreen = 3;
inline constexpr int kCommandResetView = 3;
inline constexpr int kSwitchRotate = 1;
inline constexpr int kSliderAngle = 0;
inline constexpr int kSliderZoom = 5;
inline constexpr int kSliderOffsetY = 6;
inline constexpr int kSliderOffsetX = 7;

// The view a reload gives back once the load has reset it.
struct SavedView {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t zoom = 0;
    float angle = 0.0f;
};

// The Screen group: the view's offset, zoom and angle on sliders, the turning view and the reset.
// The other panels move the view through it, so that its sliders always show the view.
class ScreenPanel : public Panel {
public:
    explicit ScreenPanel(const PanelContext& context);
    // At the window's load: the offset sliders span the preview, centred, and the zoom is 100.
    void Start();
    // After a definition was read: the sliders show the view the engine has reset.
    void ShowView();
    SavedView View() const;
    void RestoreView(const SavedView& saved);
    // The view's offset, kept inside the sliders' ranges (a drag on the preview, Fit).
    void MoveView(std::int64_t offsetX, std::int64_t offsetY);
    // The zoom and the angle (a right drag on the preview).
    void TurnView(std::int32_t zoom, std::int32_t angle);
    // The preview changed size: the offsets keep their place relative to its centre, which was at
    // (oldCenterX, oldCenterY).
    void FollowPreview(int oldCenterX, int oldCenterY);
    // The engine turns the view while Rotate is on.
    void ShowAngle(std::int32_t angle);

protected:
    void OnCommand(int k) override;
    void OnSwitch(int k, widgets::CheckValue value) override;
    void OnSlider(int k, std::int32_t value) override;
};

}  // namespace tev::app

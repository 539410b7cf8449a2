#pragma once

#include "app/panels/panel.h"

namespace tev::app {

// AXFrame, Command1, C2 and PicScr1 of the Play group.
inline constexpr int kFramePlay = 5;
inline constexpr int kCommandStep = 2;
inline constexpr int kSwitchMask = 0;
inline constexpr int kSwitchPause = 2;
inline constexpr int kSwitchSpeedUp = 4;
inline constexpr int kSliderFrameDelay = 1;

// The Play group: fast play and the frame delay, the mask, pause and single step.
class PlayPanel : public Panel {
public:
    explicit PlayPanel(const PanelContext& context);
    // After a definition was read: fast play off, the frame delay from its slider, the pause switch
    // unlocked as it was, and the step button for it.
    void Loaded();
    // A report stops fast play and playback and locks the switches until the next load.
    void LockForReport();
    // Pauses as the Pause switch does, when it is not already; false when the switch cannot be used.
    bool PauseForStep();

protected:
    void OnCommand(int k) override;
    void OnSwitch(int k, widgets::CheckValue value) override;
    void OnSlider(int k, std::int32_t value) override;
};

}  // namespace tev::app

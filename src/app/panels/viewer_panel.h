#pragma once

#include "app/panels/panel.h"
#include "app/status_line.h"
#include "app/timeline_readout.h"

#include <vector>

namespace tev::widgets {
class PictureBox;
}

namespace tev::app {

class BgColorPanel;
class PlayPanel;
class ScreenPanel;

// AXFrame, C2 and PicScr1 of the Viewer group and the view options in its title row.
inline constexpr int kFrameViewer = 1;
inline constexpr int kSwitchOnion = 11;  // the preview shows the frames around the one it shows
inline constexpr int kSwitchBoxes = 12;  // the preview shows the frame's collision boxes
inline constexpr int kSliderOnionFrames = 8;  // the onion skin's frames on either side, 1 to 5

// The most frames the onion skin shows on either side of the frame shown.
inline constexpr int kOnionFramesMax = 5;
// The timeline readout's band over the preview: its height, and the rows between it and the
// preview's bottom edge, which hold the preview's own lines (the view's numbers, a part's label).
inline constexpr int kTimelineHeight = 14;
inline constexpr int kTimelineGap = 30;

// The Viewer group: the preview (P1) with its magnifier, drag and timeline readout, the list of keys
// over it (KeyHelp), and the onion skin and collision boxes. The view's offset, zoom and angle
// change through the Screen group, a pause through the Play group.
class ViewerPanel : public Panel {
public:
    ViewerPanel(const PanelContext& context, ScreenPanel& screen, PlayPanel& play, const BgColorPanel& bgColor,
                std::vector<HelpPanel::Line> keyLines);
    ~ViewerPanel() override;
    widgets::PictureBox& P1() const { return *P1_; }
    HelpPanel& KeyHelp() const { return *KeyHelp_; }
    void Build() override;

    // At the window's load: the engine composes at the preview's size on the background colour,
    // and the preview shows the first picture with the readout over it.
    void Start();
    // The preview takes what the window has grown by; the engine follows between frames.
    void Place(const WindowGrowth& growth) override;
    void ApplyPreviewSize();
    // The frame the engine holds onto the preview, with the timeline over it; the tick it was shown at.
    void ShowPreviewFrame();
    std::uint32_t frameTick() const { return frameTick_; }

    // The magnifier: `zoom` (1 to 8) about the preview's point (x, y), and its keys: one step in (+1)
    // or out (-1) about the preview's centre, or back to 1x (0). It changes only what the window
    // shows, never the frames written.
    void ZoomPreview(int zoom, int x, int y);
    void StepPreviewZoom(int step);
    // Opens or closes the list of keys over the preview.
    void ShowKeyHelp(bool shown);

    // Stepping back replays the animation from its start to the tick before the one shown, and Home
    // to tick 0; both pause first, as Step needs, and wait while Auto Scan is on, which must not fire
    // for a replay.
    void StepBack();
    void GoToFirstTick();
    // Fit: the view's offset and the magnifier so that every frame of one cycle of the animation
    // (at most kFitTicks) lies inside the preview, centred. Written frames do not change.
    void FitPreview();
    static constexpr std::int64_t kFitTicks = 2000;
    // The readout under the timeline band, as last drawn.
    const TimelineReadout& timeline() const { return timeline_; }

    // The part the pointer is over, which the readout tells the key of (0: none).
    std::function<int()> hoveredPart;

protected:
    void OnSwitch(int k, widgets::CheckValue value) override;
    void OnSlider(int k, std::int32_t value) override;
    void AddControl(const ControlRow& row, widgets::Control* parent) override;

private:
    void AddPreview(const ControlRow& row, widgets::Control* parent);
    void PreviewMouseMove(int button, int shift, int x, int y);
    // The key help's height: the preview's, or more when its lines need more.
    int KeyHelpHeight(int previewHeight);
    void GoToTick(std::int64_t tick);
    void UpdateTimeline();
    std::string OnionStatus() const;
    std::string BoxesStatus() const;

    ScreenPanel& screen_;
    PlayPanel& play_;
    const BgColorPanel& bgColor_;
    std::vector<HelpPanel::Line> keyLines_;
    std::unique_ptr<widgets::PictureBox> P1_;
    std::unique_ptr<HelpPanel> KeyHelp_;
    // The drag's anchors, taken while no button is held.
    struct DragAnchor {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t zoom = 0;
        std::int32_t angle = 0;
    };
    DragAnchor drag_;
    // Whether the engine's preview is set up (after the window's load) and has still to follow the
    // preview's size.
    bool previewReady_ = false;
    bool previewSizePending_ = false;
    std::uint32_t frameTick_ = 0;
    TimelineReadout timeline_;
};

}  // namespace tev::app

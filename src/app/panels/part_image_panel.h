#pragma once

#include "app/panels/panel.h"

namespace tev::app {

class PartImagePane;

// AXFrame of the part image's group.
inline constexpr int kFramePartImage = 8;
// Command1 in the group's title row: opens the rig editor on the loaded character.
inline constexpr int kCommandEditRig = 6;
// The part image's left edge at the window's start size.
inline constexpr int kPartImageLeft = 464;
inline constexpr int kPartImageTop = 16;

// The part image's group ("Res"): the loaded definition's part image (Pic_Ori) with each part's
// rectangle marked, the hover over a rectangle that highlights its part in the preview, and the
// button that opens the rig editor.
class PartImagePanel : public Panel {
public:
    explicit PartImagePanel(const PanelContext& context);
    ~PartImagePanel() override;
    PartImagePane& Pic_Ori() const { return *Pic_Ori_; }

    // After a load: the image, no larger than the window can grow to show of it from its place (a
    // client size of at most maxWidth x maxHeight).
    void ShowImage(int maxWidth, int maxHeight);
    // The room the image needs right of and below the window's origin.
    int NeededWidth() const;
    int NeededHeight() const;

    // The pointer over the image; button kRefreshMarks is the refresh call that outlines every part.
    // HoverPart is the part it was over last (0: none yet).
    void PartImageMouseMove(int button, int shift, int x, int y);
    static constexpr int kRefreshMarks = -9;
    std::int32_t HoverPart() const { return hoverPart_; }
    // The last part whose rectangle holds the pointer, as the pointer move's hover ends on it (0:
    // none, or the pointer is not on the image).
    int HoveredPart();
    // Before each frame: the parts under the pointer stay highlighted while it rests there.
    void KeepHoverHighlights();

    void Place(const WindowGrowth& growth) override;
    void Unload() override;

    // The Edit button.
    std::function<void()> onEdit;

protected:
    void OnCommand(int k) override;
    void AddControl(const ControlRow& row, widgets::Control* parent) override;

private:
    void DrawPartMark(int q, std::uint32_t color);
    // The pointer's place on the image, when it is over it.
    bool PointerAt(long long& x, long long& y);

    std::unique_ptr<PartImagePane> Pic_Ori_;
    std::int32_t hoverPart_ = 0;
    std::int32_t lastHoverPart_ = 0;
};

}  // namespace tev::app

#pragma once

#include "app/panels/panel.h"
#include "widgets/button.h"

#include <vector>

namespace tev::widgets {
class Tip;
}

namespace tev::app {

// AXFrame of the Parts group.
inline constexpr int kFrameParts = 6;

// The part list: the first check button's place and the pitch of its rows.
inline constexpr int kPartTop = 16;
inline constexpr int kPartWidth = 108;
inline constexpr int kPartHeight = 16;
inline constexpr int kPartPitch = kPartHeight + 1;

// A check button of the part list. The wheel over it scrolls the list when the parts do not fit the
// window's height.
class PartCheckButton : public widgets::CheckButton {
public:
    using CheckButton::CheckButton;
    // Notches turned, positive when the wheel turns away from the user.
    std::function<void(int)> onWheel;
    void Wheel(std::int32_t wheelParam) override;
};

// A push button that also passes the wheel on (the part list's scroll buttons).
class WheelButton : public widgets::Button {
public:
    using Button::Button;
    std::function<void(int)> onWheel;
    void Wheel(std::int32_t wheelParam) override;
};

// The Parts group: a check button per part (Check1) that shows or hides it, with scroll buttons
// (PartUp, PartDown) when they do not fit, and the hover that highlights a part in the preview.
class PartsPanel : public Panel {
public:
    explicit PartsPanel(const PanelContext& context);
    ~PartsPanel() override;
    // Makes the scroll buttons and the tip, which lie above the controls made before them.
    void BuildScrollers();

    // Check1(0) is built with the window; the others are made on demand and hidden between loads.
    PartCheckButton& Check1(std::size_t i) const { return *Check1_.at(i); }
    std::size_t Check1Count() const { return Check1_.size(); }
    WheelButton& PartUp() const { return *PartUp_; }
    WheelButton& PartDown() const { return *PartDown_; }
    // The whole name of a part whose button cuts it off, while the pointer rests on the button.
    widgets::Tip& PartTip() const { return *PartTip_; }

    // After a load: a row for each named part.
    void Rebuild();

    // The list's scrolling: the first row shown and how many rows fit.
    int partScroll() const { return partScroll_; }
    void ScrollParts(int rows);

    // The part whose button is under the pointer (1 to PartCount; 0: a button of no part; -1: the
    // pointer is on none).
    int HoveredPart();
    // Before each frame: the part under the pointer stays highlighted while it rests there.
    void KeepHoverHighlights();
    // Shows the whole caption of the part button under the pointer in a tip below it when the
    // button has no room for it, and hides the tip otherwise.
    void UpdatePartTip();

    void Place(const WindowGrowth& growth) override;
    // The rows follow the window's height.
    void Fit(const WindowGrowth& growth);
    void Unload() override;

protected:
    void AddControl(const ControlRow& row, widgets::Control* parent) override;
    void ApplyCaption(const ControlRow& row, const std::string& text) override;

private:
    PartCheckButton& MakePartButton(int i);
    std::unique_ptr<WheelButton> MakeScrollButton(render::Picture icon, int step);
    void LayoutParts();
    void PartHover(int i);
    void PartClick(int i);

    std::vector<std::unique_ptr<PartCheckButton>> Check1_;
    std::unique_ptr<WheelButton> PartUp_;
    std::unique_ptr<WheelButton> PartDown_;
    std::unique_ptr<widgets::Tip> PartTip_;
    // Which rows Rebuild shows (a named part within the part count).
    std::vector<bool> partListed_;
    int partScroll_ = 0;
    int partRowsShown_ = 0;
    // What the groups right of the preview moved by.
    int growX_ = 0;
};

}  // namespace tev::app

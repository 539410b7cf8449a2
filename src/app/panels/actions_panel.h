#pragma once

#include "app/panels/panel.h"

namespace tev::widgets {
class List;
}

namespace tev::app {

// AXFrame of the Actions group.
inline constexpr int kFrameActions = 7;

// The action list: its place and width; it reaches down to the status line.
inline constexpr int kActionListLeft = 344;
inline constexpr int kActionListTop = 16;
inline constexpr int kActionListWidth = 116;

// The Actions group: the list of the loaded definition's animations (List1), which selects the one
// that plays.
class ActionsPanel : public Panel {
public:
    explicit ActionsPanel(const PanelContext& context);
    ~ActionsPanel() override;
    widgets::List& List1() const { return *List1_; }
    // Fills the list from the model after a load; the row of the animation that plays is chosen.
    void Rebuild();
    // Makes `index` the current animation (-1, or any index outside the animation table: none).
    void SelectAnim(std::int32_t index);
    // The list follows the window's height.
    void Fit(const WindowGrowth& growth);
    void Unload() override;

    // The user chose another animation.
    std::function<void()> onSelected;

protected:
    void AddControl(const ControlRow& row, widgets::Control* parent) override;

private:
    std::unique_ptr<widgets::List> List1_;
};

}  // namespace tev::app

#pragma once

#include "app/panels/panel.h"

namespace tev::widgets {
class Text;
}

namespace tev::app {

// AXFrame, Command1 and C2 of the Data group.
inline constexpr int kFrameData = 0;
inline constexpr int kCommandLoad = 0;
inline constexpr int kCommandBrowse = 4;          // opens the definition picker
inline constexpr int kSwitchReloadOnChange = 10;  // reloads the definition when it or its image changes on disk

// The Data group: the definition's name (Text1), the load and browse buttons and the live reload's
// switch. The window runs the load and the picker; the group hands it the clicks.
class DataPanel : public Panel {
public:
    explicit DataPanel(const PanelContext& context);
    ~DataPanel() override;
    // At the window's load: the load and browse buttons' icons.
    void Start();
    widgets::Text& Text1() const { return *Text1_; }
    // Whether a change on disk reloads the definition.
    bool ReloadsOnChange() const;

    // The load button, the browse button, and the live reload switched off.
    std::function<void()> onLoad;
    std::function<void()> onBrowse;
    std::function<void()> onReloadOff;

protected:
    void OnCommand(int k) override;
    void OnSwitch(int k, widgets::CheckValue value) override;
    void AddControl(const ControlRow& row, widgets::Control* parent) override;
    void ApplyCaption(const ControlRow& row, const std::string& text) override;

private:
    std::unique_ptr<widgets::Text> Text1_;
};

}  // namespace tev::app

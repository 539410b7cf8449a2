#pragma once

#include "app/panels/panel.h"

namespace tev::app {

class StatusLine;
class WarningPanel;


// The status line (Status), which says what the last action did, and the list of the loaded
// definition's warnings (Warnings) that F2 or a click on the line opens over the groups.
class StatusPanel : public Panel {
public:
    explicit StatusPanel(const PanelContext& context);
    ~StatusPanel() override;
    // Makes the warning list, which lies above every control made before it.
    void BuildWarnings();
    StatusLine& Status() const { return *Status_; }
    WarningPanel& Warnings() const { return *Warnings_; }
    // After a load, failed or not: the line counts the definition's warnings, and the list shows
    // them.
    void NoteWarnings(const std::string& definition);
    // "N warnings: F2 or a click here lists them".
    std::string WarningCount() const;
    // Opens or closes the list; it opens only when there are warnings.
    void ShowWarnings(bool shown);
    // Ctrl+C in the open list: puts the warnings on the clipboard as text.
    void CopyWarnings();
    // The line stays along the bottom edge and the list covers everything above it.
    void Fit(const WindowGrowth& growth);

protected:
    void AddControl(const ControlRow& row, widgets::Control* parent) override;

private:
    std::unique_ptr<StatusLine> Status_;
    std::unique_ptr<WarningPanel> Warnings_;
};

}  // namespace tev::app

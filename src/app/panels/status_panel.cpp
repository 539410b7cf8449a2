/*
 * Puts the status line along the window's bottom edge and builds the warning list that opens over
 * the groups. AddControl makes the line from the single row, and BuildWarnings must run after it,
 * because it wires the line's click to open the list. After a load, NoteWarnings reads the
 * engine's report, fills the list and shows the count on the line. Fit keeps the line at the
 * bottom and stretches the list over everything above it.
 */
#include "app/panels/status_panel.h"

#include "app/main_controls.h"
#include "app/status_line.h"
#include "engine/engine.h"
#include "platform/platform.h"

namespace tev::app {

namespace {

// Along the bottom edge, the window's width; Fit keeps it there.
constexpr ControlRow kRows[] = {
    SingleRow(ControlRow::Kind::StatusLine, kOnForm, {0, kMainHeight - kStatusHeight, kMainWidth, kStatusHeight}),
};

}  // namespace

StatusPanel::StatusPanel(const PanelContext& context) : Panel(context, kRows) {}

StatusPanel::~StatusPanel() = default;

// Only the status-line row makes a control; rows of any other kind are ignored.
void StatusPanel::AddControl(const ControlRow& row, widgets::Control*) {
    if (row.kind != ControlRow::Kind::StatusLine) return;
    Status_ = std::make_unique<StatusLine>(form_);
    Status_->Move(row.box.x, row.box.y, row.box.w, row.box.h);
}

void StatusPanel::BuildWarnings() {
    Warnings_ = std::make_unique<WarningPanel>(form_, "Copy", "Close");
    Warnings_->onCopy = [this] { CopyWarnings(); };
    Warnings_->onClose = [this] { ShowWarnings(false); };
    // Needs Status_ to exist already, so BuildWarnings runs only after AddControl.
    Status_->onClick = [this] { ShowWarnings(true); };
}

void StatusPanel::NoteWarnings(const std::string& definition) {
    const std::vector<model::Warning>& warnings = engine_.report().warnings;
    std::vector<std::string> texts;
    for (const model::Warning& w : warnings) texts.push_back("warning " + std::to_string(w.number) + ": " + w.text);
    Warnings_->SetWarnings(Counted(warnings.size(), "warning", "warnings") + " of chars/" + definition +
                               " (each leaves the character as loaded)",
                           std::move(texts));
    // With no warnings the list closes and the line keeps whatever it showed.
    if (warnings.empty()) {
        ShowWarnings(false);
        return;
    }
    Status_->Show(WarningCount(), true);
}

std::string StatusPanel::WarningCount() const {
    return Counted(engine_.report().warnings.size(), "warning", "warnings") + ": F2 or a click here lists them";
}

void StatusPanel::ShowWarnings(bool shown) {
    // A request to open an empty list does nothing.
    if (shown && Warnings_->texts().empty()) return;
    if (shown) {
        // Above every control, the part switches a load makes among them, with its buttons above it.
        form_.BringToFront(*Warnings_);
        // The buttons are raised after the panel, so they stay above it.
        form_.BringToFront(*Warnings_->Copy);
        form_.BringToFront(*Warnings_->Close);
        Warnings_->Redraw();
    }
    Warnings_->SetVisible(shown);
}

void StatusPanel::CopyWarnings() { context_.platform.SetClipboardText(Warnings_->PlainText()); }

void StatusPanel::Fit(const WindowGrowth& growth) {
    // The line moves only when its top or width no longer matches the growth.
    if (Status_->top() != growth.layoutHeight || Status_->width() != growth.clientWidth) {
        Status_->Move(0, growth.layoutHeight, growth.clientWidth, kStatusHeight);
    }
    // Warnings_ is checked because Fit can run before BuildWarnings made the list.
    if (Warnings_) Warnings_->Move(0, 0, growth.clientWidth, growth.layoutHeight);
}

}  // namespace tev::app

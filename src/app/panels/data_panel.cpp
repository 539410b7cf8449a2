/*
 * Builds the Data group from its rows and passes its clicks on to the window. The base makes the
 * frame, the two buttons and the reload switch, and AddControl makes the name field, which the
 * base does not. Load, browse and reload-off reach the window only through onLoad, onBrowse and
 * onReloadOff, and each is skipped while it is unset.
 */
#include "app/panels/data_panel.h"

#include "app/icons.h"
#include "app/main_controls.h"
#include "widgets/button.h"
#include "widgets/text_box.h"

namespace tev::app {

using widgets::CheckValue;

namespace {

constexpr ControlRow kRows[] = {
    FrameRow(kFrameData, {2, 2, 226, 41}, "Data", kCaptionFrameData),
    SingleRow(ControlRow::Kind::NameField, kFrameData, {4, 16, 93, 20}, "20.ini", kCaptionNameField),
    CommandRow(kCommandLoad, kFrameData, {100, 16, 97, 20}, kCaptionLoad, true),
    CommandRow(kCommandBrowse, kFrameData, {200, 16, 22, 20}, kNoCaption, true),
    // In the group's title row, right of its caption and above the load and browse buttons, the only
    // free place beside them. The caption file has no entry for it.
    SwitchRow(kSwitchReloadOnChange, kFrameData, {104, 0, 118, 16}, "Reload on change", kNoCaption, CheckValue::On),
};

}  // namespace

DataPanel::DataPanel(const PanelContext& context) : Panel(context, kRows) {}

DataPanel::~DataPanel() = default;

void DataPanel::AddControl(const ControlRow& row, widgets::Control* parent) {
    // Of this panel's rows, only the name field comes here, because Build passes on only the kinds
    // the base does not make.
    if (row.kind != ControlRow::Kind::NameField) return;
    Text1_ = std::make_unique<widgets::Text>(form_, parent);
    Text1_->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    Text1_->SetText(row.caption);
    // A click selects the field's file name inside the host's Guarded, so an error raised there
    // ends only this click.
    Text1_->onClick = [this] { host_.Guarded([this] { Text1_->SelectFileName(); }); };
}

void DataPanel::ApplyCaption(const ControlRow& row, const std::string& text) {
    if (row.kind == ControlRow::Kind::NameField) Text1_->SetText(text);
}

void DataPanel::Start() {
    Command1(kCommandLoad).SetPicture(LoadIcon());
    Command1(kCommandBrowse).SetPicture(BrowseIcon());
}

bool DataPanel::ReloadsOnChange() const { return IsChecked(C2(kSwitchReloadOnChange).Value()); }

void DataPanel::OnCommand(int k) {
    if (k == kCommandLoad && onLoad) onLoad();
    if (k == kCommandBrowse && onBrowse) onBrowse();
}

void DataPanel::OnSwitch(int k, CheckValue value) {
    // Only switching reload off notifies the window. Switching it on is picked up later, when
    // ReloadsOnChange reads the switch.
    if (k == kSwitchReloadOnChange && value == CheckValue::Off && onReloadOff) onReloadOff();
}

}  // namespace tev::app

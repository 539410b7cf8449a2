#include "app/panels/actions_panel.h"

#include "app/main_controls.h"
#include "engine/engine.h"
#include "platform/system_colors.h"
#include "widgets/list.h"

#include <cstdlib>

namespace tev::app {

namespace {

constexpr ControlRow kRows[] = {
    FrameRow(kFrameActions, {344, 1, 116, 13}, "Actions", kCaptionFrameActions),
    SingleRow(ControlRow::Kind::ActionList, kOnForm, {kActionListLeft, kActionListTop, kActionListWidth, 297}),
};

}  // namespace

ActionsPanel::ActionsPanel(const PanelContext& context) : Panel(context, kRows) {}

ActionsPanel::~ActionsPanel() = default;

void ActionsPanel::AddControl(const ControlRow& row, widgets::Control* parent) {
    if (row.kind != ControlRow::Kind::ActionList) return;
    List1_ = std::make_unique<widgets::List>(form_, parent);
    List1_->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    List1_->onSelect = [this] {
        host_.Guarded([this] {
            SelectAnim(List1_->ListIndex() - 1);
            if (onSelected) onSelected();
        });
    };
}

void ActionsPanel::Rebuild() {
    const auto& model = engine_.model();
    List1_->Clear();
    List1_->AddItem("(" + context_.captions.UiText[kCaptionDefault] + ")");
    for (std::size_t j = 0; j < model.Anim.size(); ++j) {
        const std::string& name = model.Anim[j].name;
        const model::AnimSetType* set = j < model.AnimSet.size() ? &model.AnimSet[j] : nullptr;
        if (set == nullptr || set->scanCount < 1) {
            List1_->AddItem(name);
        } else if (set->scanNum < 1) {
            List1_->AddItem(name, widgets::SysColor(platform::syscolor::kHighlight));
        } else {
            List1_->AddItem("(" + std::to_string(model.Anim[j].scanNum) + ") " + name, widgets::RgbValue(200, 0, 0),
                            widgets::RgbValue(255, 200, 0));
        }
    }
    List1_->UpdateImage();
    // The row of the animation that plays is shown chosen, so the list tells what the preview shows.
    List1_->ShowSelected(model.HasCurrentAnim() ? model.CurrentAnim + 1 : 0);
}

void ActionsPanel::SelectAnim(std::int32_t index) {
    // An index outside the animation table (one kept from an earlier character with more
    // animations, or the list's empty last row) selects no animation, so that nothing indexes the
    // tables with it.
    const auto size = static_cast<std::int64_t>(engine_.model().AnimSet.size());
    if (index < -1 || index >= size) index = -1;
    engine_.SelectAnim(index);
}

void ActionsPanel::Fit(const WindowGrowth& growth) {
    List1_->Move(kActionListLeft + growth.x, kActionListTop, kActionListWidth,
                 std::abs(growth.layoutHeight - 1 - kActionListTop));
}

void ActionsPanel::Unload() {
    List1_->Clear();
    Panel::Unload();
    List1_->SetVisible(false);
}

}  // namespace tev::app

/*
 * Builds and lays out the part list, with one check button per part row. The buttons are made on
 * demand by MakePartButton and kept in Check1_, and partListed_ marks which rows Rebuild filled
 * from the model's named parts. LayoutParts works out how many rows fit the window's height,
 * whether the up and down scroll buttons show, and where partScroll_ may go; Rebuild, ScrollParts
 * and Fit all end in it. Clicks, hovers and wheel turns on row i reach the engine as part i + 1
 * through the host's Guarded call. BuildScrollers has to run before any layout or Unload, since
 * both use PartUp_ and PartDown_ without checking them.
 */
#include "app/panels/parts_panel.h"

#include "app/icons.h"
#include "app/main_controls.h"
#include "engine/engine.h"
#include "widgets/tip.h"

#include <algorithm>

namespace tev::app {

using widgets::CheckValue;

namespace {

// AddControl turns the PartList row into Check1(0), the one part button that lives as long as the
// window.
constexpr ControlRow kRows[] = {
    FrameRow(kFrameParts, {kPartLeft, 1, kPartWidth, 13}, "Parts", kCaptionFrameParts),
    // The first row of the part list; MakePartButton places every row.
    SingleRow(ControlRow::Kind::PartList, kOnForm, {kPartLeft, kPartTop, kPartWidth, kPartHeight}, "default",
              kCaptionDefault),
};

// Rows scrolled per wheel notch over the part list.
constexpr int kRowsPerNotch = 3;

// Pads to at least two characters: 7 gives "07", 12 gives "12", and 123 stays "123".
std::string TwoDigits(int n) {
    std::string text = std::to_string(n);
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

// The raw wheel value becomes notches before it goes on; with no handler set, the wheel does
// nothing.
void PartCheckButton::Wheel(std::int32_t wheelParam) {
    if (onWheel) onWheel(widgets::WheelNotches(wheelParam));
}

void WheelButton::Wheel(std::int32_t wheelParam) {
    if (onWheel) onWheel(widgets::WheelNotches(wheelParam));
}

PartsPanel::PartsPanel(const PanelContext& context) : Panel(context, kRows) {}

PartsPanel::~PartsPanel() = default;

void PartsPanel::AddControl(const ControlRow& row, widgets::Control*) {
    // Check1(0) is made here, so partListed_[0] starts true and the first row shows even before
    // any load.
    if (row.kind == ControlRow::Kind::PartList) MakePartButton(0).SetCaption(row.caption);
}

void PartsPanel::ApplyCaption(const ControlRow& row, const std::string& text) {
    // Only Check1(0) takes the row's caption; later rows get theirs from Rebuild.
    if (row.kind == ControlRow::Kind::PartList) Check1_[0]->SetCaption(text);
}

void PartsPanel::BuildScrollers() {
    PartUp_ = MakeScrollButton(ArrowUpIcon(), -1);
    PartDown_ = MakeScrollButton(ArrowDownIcon(), 1);
    PartTip_ = std::make_unique<widgets::Tip>(form_);
}

std::unique_ptr<WheelButton> PartsPanel::MakeScrollButton(render::Picture icon, int step) {
    auto b = std::make_unique<WheelButton>(form_);
    b->Move(kPartLeft, kPartTop, kPartWidth / 2 - 1, kPartHeight);
    b->SetPicture(icon);
    b->SetVisible(false);
    // A click moves one page less one row, so with 5 rows shown Down moves 4 rows. The max with 1
    // keeps the step at one row or more when a single row fits, or before any layout, while
    // partRowsShown_ is 0.
    b->onClick = [this, step] { ScrollParts(step * std::max(partRowsShown_ - 1, 1)); };
    // A notch away from the user (positive) scrolls back 3 rows.
    b->onWheel = [this](int notches) { ScrollParts(-kRowsPerNotch * notches); };
    return b;
}

PartCheckButton& PartsPanel::MakePartButton(int i) {
    auto b = std::make_unique<PartCheckButton>(form_);
    // The button starts at its unscrolled row; LayoutParts moves it to where the scroll puts it.
    b->Move(kPartLeft, kPartTop + kPartPitch * i, kPartWidth, kPartHeight);
    // A new element starts with the design settings of Check1(0): on.
    b->SetValue(CheckValue::On);
    b->onClick = [this, i] { host_.Guarded([this, i] { PartClick(i); }); };
    b->onMouseMove = [this, i](int, int, int, int) {
        host_.Guarded([this, i] {
            PartHover(i);
            UpdatePartTip();
        });
    };
    b->onWheel = [this](int notches) { ScrollParts(-kRowsPerNotch * notches); };
    Check1_.push_back(std::move(b));
    // partListed_ grows in step with Check1_, so both share an index. Only row 0 starts listed.
    partListed_.push_back(i == 0);
    return *Check1_.back();
}

void PartsPanel::Rebuild() {
    const auto& model = engine_.model();
    // Every flag but row 0's is cleared, so rows left from an earlier load with no part now stay
    // hidden.
    for (std::size_t i = 1; i < partListed_.size(); ++i) partListed_[i] = false;
    // The count is capped at kMaxParts; a PartCount of zero or less makes no rows.
    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    for (int i = 0; i < count; ++i) {
        // Buttons are only added here, in index order, so Check1_ holds as many as the largest
        // count since the last Unload.
        if (static_cast<std::size_t>(i) >= Check1_.size()) MakePartButton(i);
        // Parts are numbered from 1, so row i shows Part[i + 1].
        const model::PartType& part = model.Part[static_cast<std::size_t>(i) + 1];
        // An unnamed part keeps its button unlisted, and its shown state in the engine is left as
        // it was.
        if (part.name.empty()) continue;
        PartCheckButton& check = *Check1_[static_cast<std::size_t>(i)];
        // Part 3 named "arm" gets the caption "03 arm".
        check.SetCaption(TwoDigits(i + 1) + " " + part.name);
        partListed_[static_cast<std::size_t>(i)] = true;
        // The engine follows the button's current value, so a part switched off before a reload
        // stays hidden. Any value but Off counts as shown.
        engine_.SetPartShown(i + 1, check.Value() != CheckValue::Off);
    }
    LayoutParts();
}

void PartsPanel::ScrollParts(int rows) {
    // The sum is taken in long long so that no rows value can overflow it; LayoutParts then clamps
    // to the real last scroll.
    partScroll_ = static_cast<int>(std::clamp<long long>(static_cast<long long>(partScroll_) + rows, 0, 1000));
    LayoutParts();
}

void PartsPanel::LayoutParts() {
    const int clientHeight = form_.ClientHeight() - kStatusHeight;
    // One past the last listed row, so unnamed gaps between listed rows still take room; at least
    // 1.
    int rowsNeeded = 1;
    for (std::size_t i = 0; i < partListed_.size(); ++i) {
        if (partListed_[i]) rowsNeeded = static_cast<int>(i) + 1;
    }
    // Row r covers kPartTop + r * kPartPitch and the kPartHeight pixels below; every row shown lies
    // wholly inside the window, above the scroll buttons when the list scrolls.
    const int plainFit = std::max((clientHeight - kPartTop) / kPartPitch, 1);
    // With a client height of 200, plainFit is (200 - 16) / 17 = 10, so 12 rows need scrolling.
    // buttonsTop is 183 and fit is (183 - 16) / 17 = 9, which gives a scroll from 0 to 3.
    const bool scrolling = rowsNeeded > plainFit;
    const int buttonsTop = clientHeight - kPartHeight - 1;
    const int fit = scrolling ? std::max((buttonsTop - kPartTop) / kPartPitch, 1) : rowsNeeded;
    // Without scrolling the scroll goes back to 0, so a list that later grows starts at the top.
    partScroll_ = scrolling ? std::clamp(partScroll_, 0, rowsNeeded - fit) : 0;
    partRowsShown_ = fit;

    for (std::size_t i = 0; i < Check1_.size(); ++i) {
        const int row = static_cast<int>(i) - partScroll_;
        const bool shown = partListed_[i] && row >= 0 && row < fit;
        PartCheckButton& check = *Check1_[i];
        // The button is moved only when its place changed, so a layout with nothing to move moves
        // nothing.
        if (shown && (check.top() != kPartTop + kPartPitch * row || check.left() != kPartLeft + growX_)) {
            check.Move(kPartLeft + growX_, kPartTop + kPartPitch * row, kPartWidth, kPartHeight);
        }
        check.SetVisible(shown);
    }

    PartUp_->SetVisible(scrolling);
    PartDown_->SetVisible(scrolling);
    if (scrolling) {
        const int half = kPartWidth / 2;
        // The two buttons always move together, so checking PartUp_ alone is enough.
        if (PartUp_->top() != buttonsTop || PartUp_->left() != kPartLeft + growX_) {
            PartUp_->Move(kPartLeft + growX_, buttonsTop, half - 1, kPartHeight);
            PartDown_->Move(kPartLeft + growX_ + half, buttonsTop, kPartWidth - half, kPartHeight);
        }
        // Up is disabled at the first row and Down at the last scroll.
        PartUp_->SetEnabled(partScroll_ > 0);
        PartDown_->SetEnabled(partScroll_ < rowsNeeded - fit);
    }
}

void PartsPanel::Place(const WindowGrowth& growth) {
    Panel::Place(growth);
    // Place does not lay out again; growX_ takes effect at the next LayoutParts, as Fit runs it.
    growX_ = growth.x;
}

void PartsPanel::Fit(const WindowGrowth&) { LayoutParts(); }

void PartsPanel::Unload() {
    // Every button but Check1(0) goes to the host's Retire, and both vectors shrink back to the
    // one row.
    for (std::size_t i = 1; i < Check1_.size(); ++i) host_.Retire(std::move(Check1_[i]));
    Check1_.resize(1);
    partListed_.resize(1);
    Panel::Unload();
    Check1_[0]->SetVisible(false);
    PartUp_->SetVisible(false);
    PartDown_->SetVisible(false);
}

void PartsPanel::PartHover(int i) {
    // Rows outside kMaxParts are ignored; row i highlights part i + 1.
    if (i < 0 || i >= model::kMaxParts) return;
    engine_.HighlightPart(i + 1);
}

void PartsPanel::PartClick(int i) {
    if (i < 0 || i >= model::kMaxParts) return;
    // The engine takes the button's value as the click left it, then highlights the part.
    engine_.SetPartShown(i + 1, Check1_[static_cast<std::size_t>(i)]->Value() != CheckValue::Off);
    engine_.HighlightPart(i + 1);
}

void PartsPanel::KeepHoverHighlights() {
    for (std::size_t i = 0; i < Check1_.size(); ++i) {
        // Every visible button holding the pointer highlights its part again on each frame.
        if (Check1_[i]->Visible() && Check1_[i]->PointerInside()) PartHover(static_cast<int>(i));
    }
}

int PartsPanel::HoveredPart() {
    const int count = std::min<int>(engine_.model().PartCount, model::kMaxParts);
    for (std::size_t i = 0; i < Check1_.size(); ++i) {
        if (Check1_[i]->Visible() && Check1_[i]->PointerInside()) {
            // A visible row past the part count gives 0; for example, with no parts loaded
            // Check1(0) stays visible and gives 0.
            return static_cast<int>(i) < count ? static_cast<int>(i) + 1 : 0;
        }
    }
    // -1 when no visible button holds the pointer.
    return -1;
}

void PartsPanel::UpdatePartTip() {
    // Where the check button prints its caption.
    constexpr int kCaptionLeft = 18;
    // The first visible button under the pointer decides. When its caption fits, the loop breaks
    // and the tip is hidden.
    for (const auto& check : Check1_) {
        if (!check->Visible() || !check->PointerInside()) continue;
        const std::string& caption = check->Caption();
        if (render::MeasureText(check->surface(), caption).width <= check->width() - kCaptionLeft) break;
        // Below the button, its text where the button's starts, kept inside the window.
        const render::TextSize size = PartTip_->SizeFor(caption);
        // The tip starts 4 pixels left of where the caption starts, is pulled left so that its
        // right edge stays in the client area, and never goes left of 0.
        const int x = std::max(std::min(check->AbsoluteLeft() + kCaptionLeft - 4,
                                        form_.window().ClientWidth() - size.width),
                               0);
        PartTip_->ShowAt(x, check->AbsoluteTop() + check->height() + 1, caption);
        return;
    }
    PartTip_->Hide();
}

}  // namespace tev::app

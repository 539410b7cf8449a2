/*
 * Runs the part image group: the Res frame with its Edit button, and the PartImagePane that shows
 * the engine's part image. Pointer moves over the pane are checked against each loaded part's
 * rectangle in model.Pose. A hit lights that part in the engine for kHoverHighlightFrames, and the
 * pane draws outline-and-cross marks. KeepHoverHighlights renews the lighting while the pointer
 * rests, and HoveredPart gives the highest-numbered part under the pointer. Parts are numbered
 * from 1 up to PartCount, capped at kMaxParts.
 */
#include "app/panels/part_image_panel.h"

#include "app/main_controls.h"
#include "app/part_image_pane.h"
#include "engine/engine.h"

#include <algorithm>

namespace tev::app {

namespace {

constexpr ControlRow kRows[] = {
    FrameRow(kFramePartImage, {464, 1, 97, 13}, "Res", kCaptionFramePartImage),
    CommandRow(kCommandEditRig, kFramePartImage, {47, 0, 48, 13}, kNoCaption, true, "Edit"),
    SingleRow(ControlRow::Kind::PartImage, kOnForm, {kPartImageLeft, kPartImageTop, 0, 0}),
};

constexpr render::Color kMarkRed = 0x0000FFu;
constexpr render::Color kMarkYellow = 0x00FFFFu;

// A coordinate for the raster layer: far-away values stay far away, but inside the int range.
int Coordinate(std::int64_t value) {
    // For example, 5000000000 becomes 1073741824 (2 to the 30th), and -5000000000 becomes
    // -1073741824.
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(value, -kFar, kFar));
}

// The frames a part under the pointer on the part image stays lit for, renewed while it rests there.
constexpr std::int32_t kHoverHighlightFrames = 9;

// Whether the image's point (x, y) lies in the part's rectangle, inclusive on all four sides, so
// that a pointer on the right or bottom edge still counts.
bool Inside(const model::PartPose& part, double x, double y) {
    // A rectangle with x 10 and w 5 accepts x from 10 to 15, six columns.
    return x >= part.rectX && x <= static_cast<double>(part.rectX) + part.rectW && y >= part.rectY &&
           y <= static_cast<double>(part.rectY) + part.rectH;
}

// The same test for pointer positions from PointerAt, with the rectangle's far edge summed in long
// long.
bool Inside(const model::PartPose& part, long long x, long long y) {
    return x >= part.rectX && x <= static_cast<long long>(part.rectX) + part.rectW && y >= part.rectY &&
           y <= static_cast<long long>(part.rectY) + part.rectH;
}

}  // namespace

PartImagePanel::PartImagePanel(const PanelContext& context) : Panel(context, kRows) {}

PartImagePanel::~PartImagePanel() = default;

void PartImagePanel::AddControl(const ControlRow& row, widgets::Control* parent) {
    if (row.kind != ControlRow::Kind::PartImage) return;
    // The pane sits on the form at the design's left and top, and its row gives it a width and
    // height of 0.
    Pic_Ori_ = std::make_unique<PartImagePane>(form_, parent);
    Pic_Ori_->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    Pic_Ori_->onMouseMove = [this](int buttons, int shift, int x, int y) {
        // Capturing by reference is enough because Guarded runs the handler before returning,
        // while the arguments still exist.
        host_.Guarded([&] { PartImageMouseMove(buttons, shift, x, y); });
    };
}

void PartImagePanel::ShowImage(int maxWidth, int maxHeight) {
    // The room left for the image is the window's limits less the pane's left and top edges.
    Pic_Ori_->SetImage(&engine_.pictures().partImage, maxWidth - kPartImageLeft, maxHeight - Pic_Ori_->top());
}

// The width the window needs: the pane's left edge, the image's extent and a 4-pixel margin;
// NeededHeight adds the same margin below.
int PartImagePanel::NeededWidth() const { return kPartImageLeft + Pic_Ori_->ExtentWidth() + 4; }

int PartImagePanel::NeededHeight() const { return kPartImageTop + Pic_Ori_->ExtentHeight() + 4; }

void PartImagePanel::Place(const WindowGrowth& growth) {
    Panel::Place(growth);
    for (const ControlRow& row : rows()) {
        if (row.kind != ControlRow::Kind::PartImage) continue;
        // The pane shifts right with the window's growth, like the groups right of the left
        // column, and keeps its row's y and its current size.
        MoveTo(*Pic_Ori_, {row.box.x + growth.x, row.box.y, Pic_Ori_->width(), Pic_Ori_->height()});
    }
}

void PartImagePanel::OnCommand(int k) {
    if (k == kCommandEditRig && onEdit) onEdit();
}

void PartImagePanel::Unload() {
    Panel::Unload();
    // The pane is not a frame, so the base Unload does not hide it.
    Pic_Ori_->SetVisible(false);
}

void PartImagePanel::PartImageMouseMove(int button, int, int x, int y) {
    const auto& model = engine_.model();
    // The loop never goes past kMaxParts, whatever PartCount says.
    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    for (int p = 1; p <= count; ++p) {
        const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
        const bool inside = Inside(part, static_cast<double>(x), static_cast<double>(y));
        // Each part gets a highlight count on every move, so a part the pointer has left is set to
        // 0.
        engine_.HighlightPart(p, inside ? kHoverHighlightFrames : 0);
        // When parts overlap, hoverPart_ ends as the highest-numbered part hit. When no part is
        // hit, it keeps the last part hovered.
        if (inside) hoverPart_ = p;
        const bool moved = lastHoverPart_ != hoverPart_;
        if (moved) DrawPartMark(lastHoverPart_, kMarkYellow);
        // A change of hovered part redraws the last mark yellow, marks this pass's part red and
        // records the hover. A button value of kRefreshMarks instead draws each part yellow.
        if (button == kRefreshMarks || moved) {
            DrawPartMark(p, button == kRefreshMarks ? kMarkYellow : kMarkRed);
            lastHoverPart_ = hoverPart_;
        }
    }
    // Dispatched once after all the marks, so they show at once.
    host_.DispatchEvents();
}

bool PartImagePanel::PointerAt(long long& x, long long& y) {
    if (!Pic_Ori_->Visible() || !Pic_Ori_->PointerInside()) return false;
    // The form's pointer position less the pane's absolute position gives image coordinates. The
    // subtraction is done in long long.
    x = static_cast<long long>(form_.pointerX()) - Pic_Ori_->AbsoluteLeft();
    y = static_cast<long long>(form_.pointerY()) - Pic_Ori_->AbsoluteTop();
    return true;
}

void PartImagePanel::KeepHoverHighlights() {
    long long x = 0;
    long long y = 0;
    if (!PointerAt(x, y)) return;
    const auto& model = engine_.model();
    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    for (int p = 1; p <= count; ++p) {
        const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
        // max keeps a longer highlight set elsewhere: 20 stays 20, and 3 becomes 9.
        if (Inside(part, x, y)) engine_.HighlightPart(p, std::max(part.highlight, kHoverHighlightFrames));
    }
}

int PartImagePanel::HoveredPart() {
    long long x = 0;
    long long y = 0;
    // 0 means no part, because part numbers start at 1; it is also the result when the pane is
    // hidden or the pointer is off it.
    if (!PointerAt(x, y)) return 0;
    const int count = std::min<int>(engine_.model().PartCount, model::kMaxParts);
    int hovered = 0;
    for (int p = 1; p <= count; ++p) {
        if (Inside(engine_.model().Pose[static_cast<std::size_t>(p)], x, y)) hovered = p;
    }
    return hovered;
}

void PartImagePanel::DrawPartMark(int q, std::uint32_t color) {
    // Only parts of the loaded character have a mark; the hover state survives loads, and slot 0 is
    // the root, which has no rectangle on the image.
    if (q < 1 || q > std::min<int>(engine_.model().PartCount, model::kMaxParts)) return;
    const model::PartPose& part = engine_.model().Pose[static_cast<std::size_t>(q)];
    const std::int64_t left = part.rectX;
    const std::int64_t top = part.rectY;
    // The pivot is the rectangle's top-left corner plus the centre offsets: rectX 10 with centerX
    // 5 puts it at x 15.
    const std::int64_t pivotX = left + part.centerX;
    const std::int64_t pivotY = top + part.centerY;
    PartImagePane::Mark mark;
    mark.part = q;
    mark.colour = color;
    // Right and bottom are the last pixels inside the rectangle, so x 10 with w 5 outlines columns
    // 10 to 14. The sums are taken in int64 and clamped by Coordinate.
    mark.outline = {Coordinate(left), Coordinate(top), Coordinate(left + part.rectW - 1), Coordinate(top + part.rectH - 1)};
    mark.across = {Coordinate(pivotX - 3), Coordinate(pivotY), Coordinate(pivotX + 4), Coordinate(pivotY)};
    // Together with across, this draws a cross reaching 3 left or up and 4 right or down of the
    // pivot. A pivot at (15, 20) gives across from 12 to 19 at y 20, and down from 17 to 24 at x
    // 15.
    mark.down = {Coordinate(pivotX), Coordinate(pivotY - 3), Coordinate(pivotX), Coordinate(pivotY + 4)};
    Pic_Ori_->DrawMark(mark);
}

}  // namespace tev::app

#include "app/main_window.h"

#include "base/numeric.h"
#include "render/raster.h"

#include <algorithm>
#include <limits>

namespace tev::app {

namespace {

constexpr render::Color kMarkRed = 0x0000FFu;
constexpr render::Color kMarkYellow = 0x00FFFFu;
// The frames a part under the pointer on the part image stays lit for, renewed while it rests there.
constexpr std::int32_t kHoverHighlightFrames = 9;

// A coordinate for the raster layer: far-away values stay far away, but inside the int range.
int Coordinate(std::int64_t value) {
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(value, -kFar, kFar));
}

std::int32_t Difference(std::int64_t a, std::int64_t b) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a - b, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void MainWindow::PreviewMouseMove(int button, int, int x, int y) {
    const auto& view = engine.view();
    // The offset follows the pointer in the preview picture's pixels, also while it is magnified.
    const int px = P1->PictureX(x);
    const int py = P1->PictureY(y);
    if (button == 0) {
        // The anchors are taken while no button is held, so a drag starts from the view as it was
        // just before the press.
        DragAnchorX = Difference(px, view.ViewOffsetX);
        DragAnchorY = Difference(py, view.ViewOffsetY);
        DragAnchorZoom = Difference(y, view.ViewZoom);
        DragAnchorAngle = ToInt32(static_cast<double>(x) - static_cast<double>(view.ViewAngle), "drag anchor");
    } else if (button == platform::kLeftButton) {
        PicScr1[kSliderOffsetX]->SetValue(Difference(px, DragAnchorX));
        PicScr1[kSliderOffsetY]->SetValue(Difference(py, DragAnchorY));
        engine.SetOffset(PicScr1[kSliderOffsetX]->Value(), PicScr1[kSliderOffsetY]->Value());
    } else if (button == platform::kRightButton) {
        PicScr1[kSliderZoom]->SetValue(Difference(y, DragAnchorZoom));
        engine.SetZoom(PicScr1[kSliderZoom]->Value());
        PicScr1[kSliderAngle]->SetValue(Difference(x, DragAnchorAngle));
        engine.SetAngle(static_cast<float>(PicScr1[kSliderAngle]->Value()));
    }
    Pump();
}

void MainWindow::PartImageMouseMove(int button, int, int x, int y) {
    const auto& model = engine.model();
    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    for (int p = 1; p <= count; ++p) {
        const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
        // Inclusive on all four sides, so a pointer on the right or bottom edge still counts.
        const double px = x;
        const double py = y;
        const bool inside = px >= part.rectX && px <= static_cast<double>(part.rectX) + part.rectW &&
                            py >= part.rectY && py <= static_cast<double>(part.rectY) + part.rectH;
        engine.HighlightPart(p, inside ? kHoverHighlightFrames : 0);
        if (inside) HoverPart = p;
        const bool moved = LastHoverPart != HoverPart;
        if (moved) DrawPartMark(LastHoverPart, kMarkYellow);
        if (button == kRefreshMarks || moved) {
            DrawPartMark(p, button == kRefreshMarks ? kMarkYellow : kMarkRed);
            LastHoverPart = HoverPart;
        }
    }
    Pump();
}

void MainWindow::KeepHoverHighlights() {
    for (std::size_t i = 0; i < Check1.size(); ++i) {
        if (Check1[i]->Visible() && Check1[i]->PointerInside()) PartHover(static_cast<int>(i));
    }
    if (!Pic_Ori->Visible() || !Pic_Ori->PointerInside()) return;
    const long long x = static_cast<long long>(form.pointerX()) - Pic_Ori->AbsoluteLeft();
    const long long y = static_cast<long long>(form.pointerY()) - Pic_Ori->AbsoluteTop();
    const auto& model = engine.model();
    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    for (int p = 1; p <= count; ++p) {
        const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
        // The same inclusive test as the pointer move's.
        if (x >= part.rectX && x <= static_cast<long long>(part.rectX) + part.rectW && y >= part.rectY &&
            y <= static_cast<long long>(part.rectY) + part.rectH) {
            engine.HighlightPart(p, std::max(part.highlight, kHoverHighlightFrames));
        }
    }
}

int MainWindow::HoveredPart() {
    const int count = std::min<int>(engine.model().PartCount, model::kMaxParts);
    for (std::size_t i = 0; i < Check1.size(); ++i) {
        if (Check1[i]->Visible() && Check1[i]->PointerInside()) return static_cast<int>(i) < count ? static_cast<int>(i) + 1 : 0;
    }
    if (!Pic_Ori->Visible() || !Pic_Ori->PointerInside()) return 0;
    const long long x = static_cast<long long>(form.pointerX()) - Pic_Ori->AbsoluteLeft();
    const long long y = static_cast<long long>(form.pointerY()) - Pic_Ori->AbsoluteTop();
    // The last part whose rectangle holds the pointer, as the pointer move's hover ends on it.
    int hovered = 0;
    for (int p = 1; p <= count; ++p) {
        const model::PartPose& part = engine.model().Pose[static_cast<std::size_t>(p)];
        if (x >= part.rectX && x <= static_cast<long long>(part.rectX) + part.rectW && y >= part.rectY &&
            y <= static_cast<long long>(part.rectY) + part.rectH) {
            hovered = p;
        }
    }
    return hovered;
}

void MainWindow::UpdatePartTip() {
    // Where the check button prints its caption.
    constexpr int kCaptionLeft = 18;
    for (const auto& check : Check1) {
        if (!check->Visible() || !check->PointerInside()) continue;
        const std::string& caption = check->Caption();
        if (render::MeasureText(check->surface(), caption).width <= check->width() - kCaptionLeft) break;
        // Below the button, its text where the button's starts, kept inside the window.
        const render::TextSize size = PartTip->SizeFor(caption);
        const int x = std::max(std::min(check->AbsoluteLeft() + kCaptionLeft - 4,
                                        form.window().ClientWidth() - size.width),
                               0);
        PartTip->ShowAt(x, check->AbsoluteTop() + check->height() + 1, caption);
        return;
    }
    PartTip->Hide();
}

void MainWindow::DrawPartMark(int q, render::Color color) {
    // Only parts of the loaded character have a mark; the hover state survives loads, and slot 0 is
    // the root, which has no rectangle on the image.
    if (q < 1 || q > std::min<int>(engine.model().PartCount, model::kMaxParts)) return;
    const model::PartPose& part = engine.model().Pose[static_cast<std::size_t>(q)];
    const std::int64_t left = part.rectX;
    const std::int64_t top = part.rectY;
    const std::int64_t pivotX = left + part.centerX;
    const std::int64_t pivotY = top + part.centerY;
    PartImagePane::Mark mark;
    mark.part = q;
    mark.colour = color;
    mark.outline = {Coordinate(left), Coordinate(top), Coordinate(left + part.rectW - 1), Coordinate(top + part.rectH - 1)};
    mark.across = {Coordinate(pivotX - 3), Coordinate(pivotY), Coordinate(pivotX + 4), Coordinate(pivotY)};
    mark.down = {Coordinate(pivotX), Coordinate(pivotY - 3), Coordinate(pivotX), Coordinate(pivotY + 4)};
    Pic_Ori->DrawMark(mark);
}

}  // namespace tev::app

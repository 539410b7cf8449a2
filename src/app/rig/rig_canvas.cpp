/*
 * Draws the part image magnified and scrolled inside a control, with the hovered and selected
 * parts' rectangles and the selected pivot over it, and turns mouse input into selection, drags,
 * panning, zoom and scrolling. The view (zoom and origin) lives in view_, and each change to it
 * passes through ClampOrigin before Redraw. Paint converts only the visible block of the indexed
 * image into block_, using the colour table built in SetImage, then stretches that block onto the
 * surface. Hit-testing and drag arithmetic come from the rig geometry functions: GripAt and PartAt
 * on a press, Dragged on each move. The canvas writes rigs_ and selected_ only in SetRigs, so a
 * click or drag shows on screen once the owner answers onSelect or onDrag by calling SetRigs.
 */
#include "app/rig/rig_canvas.h"

#include "platform/events.h"
#include "render/part_image.h"
#include "render/raster.h"

#include <algorithm>
#include <limits>

namespace tev::app::rig {

namespace {

// Around the image: a dark grey, so that the image's own edges show.
constexpr render::Color kBackdrop = 0x404040u;
constexpr render::Color kSelectedColour = 0x0000FFu;  // red
constexpr render::Color kHoverColour = 0x00FFFFu;     // yellow
constexpr render::Color kRimColour = 0xFFFFFFu;
// A notch of the wheel scrolls this many view pixels.
constexpr int kWheelStep = 40;

// A coordinate for the raster layer: far-away values stay far away, but inside the int range.
int Coordinate(std::int64_t value) {
    // Clamping to plus or minus 2^30 leaves room below the int limits, so the small offsets added
    // later (the -1 of an outline, the arm lengths of the pivot cross) cannot overflow.
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(value, -kFar, kFar));
}

}  // namespace

RigCanvas::RigCanvas(widgets::Form& form, Control* parent) : Control(form, parent) {}

void RigCanvas::SetImage(const formats::IndexedImage* image) {
    image_ = image;
    // The colour table is built once per image; Paint reads it through the IndexedSource on every
    // frame.
    if (image_ != nullptr) colours_ = render::IndexedColours(*image_, 0, 0, 0, 0, -1);
    // A new image may be smaller than the last one, so the old origin is clamped again.
    ClampOrigin();
    Redraw();
}

void RigCanvas::SetRigs(std::vector<model::PartRig> rigs, std::int32_t selected) {
    rigs_ = std::move(rigs);
    selected_ = selected;
    // An index past the new list would name no part, so hover falls back to 0 (none) until the
    // pointer moves again.
    if (hovered_ > static_cast<std::int32_t>(rigs_.size())) hovered_ = 0;
    Redraw();
}

// The origin is kept at or above 0, and at or below the point where the last image column or row
// still reaches the view's edge. For example, an image 100 wide in a view 120 wide at zoom 2 shows
// 60 columns, so maxX is 40. When the view is wider than the magnified image, maxX is 0 and the
// image stays at the left.
void RigCanvas::ClampOrigin() {
    const int zoom = view_.zoom;
    const int imageW = image_ != nullptr ? image_->width : 0;
    const int imageH = image_ != nullptr ? image_->height : 0;
    // The last image column and row may reach the view's edge, no farther.
    const int maxX = std::max(imageW - std::max(width(), 0) / zoom, 0);
    const int maxY = std::max(imageH - std::max(height(), 0) / zoom, 0);
    view_.originX = std::clamp(view_.originX, 0, maxX);
    view_.originY = std::clamp(view_.originY, 0, maxY);
}

void RigCanvas::ZoomAt(int zoom, int x, int y) {
    zoom = std::clamp(zoom, 1, kMaxZoom);
    // Ctrl+wheel at either end of the zoom range clamps to the current zoom, and this return then
    // skips a needless repaint.
    if (zoom == view_.zoom) return;
    // The image pixel under (x, y) is found before the zoom changes and then placed back under the
    // same point. For example, zoom 2, originX 10 and x 40 give image pixel 30; at zoom 4 originX
    // becomes 30 - 40/4 = 20, and 20 + 40/4 is 30 again.
    const std::int64_t imageX = ImageX(view_, x);
    const std::int64_t imageY = ImageY(view_, y);
    view_.zoom = zoom;
    view_.originX = Coordinate(imageX - x / zoom);
    view_.originY = Coordinate(imageY - y / zoom);
    ClampOrigin();
    Redraw();
}

// The deltas are 64-bit, so a large step cannot overflow before Coordinate clamps it. A repaint
// happens only when the origin really moved, which makes scrolling against an edge free.
void RigCanvas::ScrollBy(std::int64_t dx, std::int64_t dy) {
    const View before = view_;
    view_.originX = Coordinate(view_.originX + dx);
    view_.originY = Coordinate(view_.originY + dy);
    ClampOrigin();
    if (view_.originX != before.originX || view_.originY != before.originY) Redraw();
}

void RigCanvas::ScrollIntoView(const model::PartRig& rig) {
    // Along one axis, the origin is kept when the span [from, from + size) already lies inside
    // [origin, origin + shown); otherwise the span is centred. For example, shown 50, from 200 and
    // size 10 give 180. When size is larger than shown, (shown - size) / 2 is negative, and the
    // middle of the span is still centred.
    const auto axis = [](int origin, int shown, std::int64_t from, std::int64_t size) -> std::int64_t {
        if (from >= origin && from + size <= std::int64_t{origin} + shown) return origin;
        return from - (shown - size) / 2;
    };
    const int zoom = view_.zoom;
    const std::int64_t x = axis(view_.originX, std::max(width(), 0) / zoom, rig.rect[0], rig.rect[2]);
    const std::int64_t y = axis(view_.originY, std::max(height(), 0) / zoom, rig.rect[1], rig.rect[3]);
    // ScrollBy clamps the result, so a rectangle near an image edge can end up off-centre.
    ScrollBy(x - view_.originX, y - view_.originY);
}

void RigCanvas::Resized() {
    ClampOrigin();
    Redraw();
}

void RigCanvas::Paint() {
    if (W <= 0 || H <= 0) return;
    render::Picture& surface = drawingSurface();
    render::FillBox(surface, 0, 0, W - 1, H - 1, kBackdrop);
    if (image_ != nullptr) {
        const int zoom = view_.zoom;
        // The division rounds up, so a partly visible last image pixel is still drawn; for
        // example, 101 view pixels at zoom 4 give 26 columns. The min stops at the image's last
        // column.
        const int columns = std::min((W + zoom - 1) / zoom, image_->width - view_.originX);
        const int rows = std::min((H + zoom - 1) / zoom, image_->height - view_.originY);
        // When nothing of the image falls in the view, only the backdrop is painted.
        if (columns > 0 && rows > 0) {
            // block_ is kept between paints and sized to the visible block only, so the indexed
            // conversion touches columns times rows pixels rather than the whole image.
            block_.Reset(columns, rows, kBackdrop);
            const render::IndexedSource source{image_->width, image_->height, image_->indices.data(), &colours_};
            render::DrawIndexedBlock(block_, 0, 0, source, view_.originX, view_.originY, columns, rows);
            render::StretchBlt(surface, 0, 0, columns * zoom, rows * zoom, block_, 0, 0, columns, rows);
        }
    }
    const auto count = static_cast<std::int32_t>(rigs_.size());
    // The selected part is outlined after the hovered one, so its colour lies on top where the two
    // meet; hovering the selected part draws nothing extra.
    if (hovered_ >= 1 && hovered_ <= count && hovered_ != selected_) {
        DrawOutline(rigs_[static_cast<std::size_t>(hovered_ - 1)], kHoverColour);
    }
    if (selected_ >= 1 && selected_ <= count) {
        DrawOutline(rigs_[static_cast<std::size_t>(selected_ - 1)], kSelectedColour);
        DrawPivot(rigs_[static_cast<std::size_t>(selected_ - 1)], kSelectedColour);
    }
}

// For example, a rectangle at x 5, 3 wide, with zoom 2 and origin 0, covers view columns 10 to 15,
// and the outline runs at 9 and 16.
void RigCanvas::DrawOutline(const model::PartRig& rig, render::Color colour) {
    // The outline runs just outside the rectangle's pixels, so that they all stay visible.
    const int left = Coordinate(ViewX(view_, rig.rect[0]) - 1);
    const int top = Coordinate(ViewY(view_, rig.rect[1]) - 1);
    const int right = Coordinate(ViewX(view_, std::int64_t{rig.rect[0]} + rig.rect[2]));
    const int bottom = Coordinate(ViewY(view_, std::int64_t{rig.rect[1]} + rig.rect[3]));
    render::DrawRectangle(drawingSurface(), left, top, right, bottom, colour);
}

void RigCanvas::DrawPivot(const model::PartRig& rig, render::Color colour) {
    // Half a zoom step puts the cross in the middle of the pivot's image pixel, which is the same
    // centre GripAt measures kPivotReach from; zoom 4 adds 2.
    const std::int64_t half = view_.zoom / 2;
    const int x = Coordinate(ViewX(view_, std::int64_t{rig.rect[0]} + rig.center[0]) + half);
    const int y = Coordinate(ViewY(view_, std::int64_t{rig.rect[1]} + rig.center[1]) + half);
    // A white rim around the strokes keeps the cross visible on any part image.
    constexpr int arm = kPivotReach + 2;
    render::Picture& surface = drawingSurface();
    // White lines run one pixel either side of each stroke and reach one pixel past its ends; the
    // coloured cross is then drawn over their middle.
    for (int side = -1; side <= 1; side += 2) {
        render::DrawLine(surface, x - arm - 1, y + side, x + arm + 2, y + side, kRimColour);
        render::DrawLine(surface, x + side, y - arm - 1, x + side, y + arm + 2, kRimColour);
    }
    render::DrawLine(surface, x - arm, y, x + arm + 1, y, colour);
    render::DrawLine(surface, x, y - arm, x, y + arm + 1, colour);
}

void RigCanvas::Hover(int x, int y) {
    // PartAt prefers the selected part, so hovering over it keeps reporting it even where other
    // parts lie on top. onHover fires only on a change, with 0 for none.
    const std::int32_t part = PartAt(rigs_, selected_, ImageX(view_, x), ImageY(view_, y));
    if (part == hovered_) return;
    hovered_ = part;
    Redraw();
    if (onHover) onHover(part);
}

void RigCanvas::MouseMove(int buttons, int, int x, int y) {
    // Modes are tried in order: a grip drag, then a pan, then plain hovering.
    if (grip_ != Grip::None) {
        // The pointer's travel in whole image pixels, rounded to the nearest.
        const std::int64_t zoom = view_.zoom;
        // This rounds to the nearest whole pixel, with floor division for negative travel. At zoom
        // 4, 1 gives 0, 2 gives 1, -5 gives -1 and -7 gives -2.
        const auto pixels = [zoom](std::int64_t d) {
            const std::int64_t shifted = d + zoom / 2;
            return shifted >= 0 ? shifted / zoom : -((-shifted + zoom - 1) / zoom);
        };
        // Dragged always starts from dragStart_ with the total travel, so rounding never builds up
        // across moves, and moving back to the press point restores the starting values.
        const model::PartRig rig = Dragged(dragStart_, grip_, pixels(std::int64_t{x} - dragX_),
                                           pixels(std::int64_t{y} - dragY_));
        if (onDrag) onDrag(selected_, rig);
        return;
    }
    if (panning_) {
        const int zoom = view_.zoom;
        // Only whole image pixels scroll, and panX_/panY_ advance by just what was used, so the
        // remainder carries over. At zoom 3, going from 10 to 2 scrolls 2 pixels and leaves panX_
        // at 4. Moving the pointer left scrolls the origin right, so the image follows the
        // pointer.
        const int dx = (panX_ - x) / zoom;
        const int dy = (panY_ - y) / zoom;
        panX_ -= dx * zoom;
        panY_ -= dy * zoom;
        ScrollBy(dx, dy);
        return;
    }
    // With the left button held but no drag running, the hover stays as it was.
    if ((buttons & platform::kLeftButton) == 0) {
        TrackHover(x, y);
        Hover(x, y);
    }
}

void RigCanvas::LeaveTick() {
    // The pointer left the view: no part is under it any more.
    if (PointerInside() || grip_ != Grip::None) {
        PauseLeaveTimer();
        return;
    }
    EndTracking();
    if (hovered_ == 0) return;
    hovered_ = 0;
    Redraw();
    if (onHover) onHover(0);
}

void RigCanvas::MouseDown(int button, int, int x, int y) {
    // The right and middle buttons only start a pan; they never select anything.
    if (button == platform::kRightButton || button == platform::kMiddleButton) {
        panning_ = true;
        panX_ = x;
        panY_ = y;
        return;
    }
    if (button != platform::kLeftButton) return;
    const auto count = static_cast<std::int32_t>(rigs_.size());
    // Grips exist only on the selected part; when no part is selected, a press can only select
    // one.
    const Grip grip = selected_ >= 1 && selected_ <= count
                          ? GripAt(view_, rigs_[static_cast<std::size_t>(selected_ - 1)], x, y)
                          : Grip::None;
    if (grip == Grip::None) {
        // Pressing on empty image gives part 0, which sends no onSelect, so the current selection
        // stays.
        const std::int32_t part = PartAt(rigs_, selected_, ImageX(view_, x), ImageY(view_, y));
        if (part != 0 && onSelect) onSelect(part);
        return;
    }
    grip_ = grip;
    dragX_ = x;
    dragY_ = y;
    // The values are copied before onDragBegin runs, so each later move measures from the state at
    // the press, whatever the callback does.
    dragStart_ = rigs_[static_cast<std::size_t>(selected_ - 1)];
    if (onDragBegin) onDragBegin();
}

void RigCanvas::MouseUp(int button, int, int, int) {
    if (button == platform::kRightButton || button == platform::kMiddleButton) {
        panning_ = false;
        return;
    }
    // A left release after a plain click, with no grip held, sends no onDragEnd.
    if (button != platform::kLeftButton || grip_ == Grip::None) return;
    grip_ = Grip::None;
    if (onDragEnd) onDragEnd();
}

void RigCanvas::WheelAt(std::int32_t wheelParam, int shift, int x, int y) {
    const int notches = widgets::WheelNotches(wheelParam);
    if ((shift & platform::kCtrlKey) != 0) {
        // With Ctrl, each notch changes the zoom by one step about the pointer.
        ZoomAt(view_.zoom + notches, x, y);
        return;
    }
    // The step in image pixels is kWheelStep view pixels divided by the zoom, but at least 1: 20
    // at zoom 2, 5 at zoom 8. It is negated, so a positive notch count moves the origin up or to
    // the left.
    const std::int64_t step = -static_cast<std::int64_t>(notches) * std::max(kWheelStep / view_.zoom, 1);
    if ((shift & platform::kShiftKey) != 0) {
        ScrollBy(step, 0);
    } else {
        ScrollBy(0, step);
    }
}

}  // namespace tev::app::rig

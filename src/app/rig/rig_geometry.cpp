/*
 * Converts between view points and image pixels for a zoomed, scrolled image, and works out what a
 * press touches and how a drag changes a part's rectangle and pivot. Image coordinates come from
 * floor division, so points above or left of the image give negative pixels instead of pixel 0.
 * Sums are taken in 64 bits and clamped back into the 32-bit rig fields. GripAt decides what a
 * press holds, Dragged turns the whole travel since the press into new values, and PartAt picks
 * the part under a pixel by selection, then layer, then order.
 */
#include "app/rig/rig_geometry.h"

#include <algorithm>
#include <limits>

namespace tev::app::rig {

namespace {

// Division rounding toward minus infinity, so that view points left of the image map to negative
// image pixels rather than to pixel 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // For example, -3 / 2 truncates to -1 with remainder -1; the signs differ, so the result is
    // -2. Exact or same-sign quotients are left as they are.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The lower bound defaults to the int32 minimum; callers pass 0 for a corner that must stay on the
// image and 1 for a size.
std::int32_t Clamp32(std::int64_t v, std::int64_t low = std::numeric_limits<std::int32_t>::min()) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, low, std::numeric_limits<std::int32_t>::max()));
}

std::int64_t Distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// Moves one edge pair of the rectangle: `from` and `size` along one axis, `pivot` the pivot's offset
// on it. `moveStart` drags the first edge, `moveEnd` the second.
void DragAxis(std::int32_t& from, std::int32_t& size, std::int32_t& pivot, std::int64_t d, bool moveStart,
              bool moveEnd) {
    const std::int64_t start = from;
    const std::int64_t end = start + size;
    if (moveStart) {
        // The new start stays between 0 and one pixel before the end, so the width stays at least
        // 1. Start 10, size 5 and d = 8 give start 14, size 1 and a pivot 4 smaller, which keeps
        // the pivot on the same image pixel.
        const std::int64_t newStart = std::clamp<std::int64_t>(start + d, 0, std::max<std::int64_t>(end - 1, 0));
        from = Clamp32(newStart);
        size = Clamp32(end - newStart, 1);
        pivot = Clamp32(std::int64_t{pivot} + (start - newStart));
    }
    // Dragging the far edge only changes the size; the start and the pivot offset stay.
    if (moveEnd) size = Clamp32(std::int64_t{size} + d, 1);
}

}  // namespace

// ViewX(ImageX(x)) gives the first view column of the image pixel under x, and ImageX(ViewX(i)) is
// i again.
std::int64_t ImageX(const View& view, int x) { return view.originX + FloorDiv(x, view.zoom); }
std::int64_t ImageY(const View& view, int y) { return view.originY + FloorDiv(y, view.zoom); }
std::int64_t ViewX(const View& view, std::int64_t imageX) { return (imageX - view.originX) * view.zoom; }
std::int64_t ViewY(const View& view, std::int64_t imageY) { return (imageY - view.originY) * view.zoom; }

Grip GripAt(const View& view, const model::PartRig& rig, int x, int y) {
    const std::int64_t left = ViewX(view, rig.rect[0]);
    const std::int64_t top = ViewY(view, rig.rect[1]);
    const std::int64_t right = ViewX(view, std::int64_t{rig.rect[0]} + rig.rect[2]);
    const std::int64_t bottom = ViewY(view, std::int64_t{rig.rect[1]} + rig.rect[3]);
    const std::int64_t half = view.zoom / 2;
    const std::int64_t pivotX = ViewX(view, std::int64_t{rig.rect[0]} + rig.center[0]) + half;
    const std::int64_t pivotY = ViewY(view, std::int64_t{rig.rect[1]} + rig.center[1]) + half;
    // The pivot is tested first, in a square of kPivotReach, so it stays grabbable even when it
    // sits on an edge or inside a tiny rectangle.
    if (Distance(x, pivotX) <= kPivotReach && Distance(y, pivotY) <= kPivotReach) return Grip::Pivot;

    const bool alongX = x >= left - kEdgeReach && x <= right + kEdgeReach;
    const bool alongY = y >= top - kEdgeReach && y <= bottom + kEdgeReach;
    // Presses outside the rectangle widened by kEdgeReach on each side take hold of nothing.
    if (!alongX || !alongY) return Grip::None;
    // On a rectangle narrower than twice the reach the nearer edge wins.
    const bool nearLeft = Distance(x, left) <= kEdgeReach && Distance(x, left) <= Distance(x, right);
    const bool nearRight = !nearLeft && Distance(x, right) <= kEdgeReach;
    const bool nearTop = Distance(y, top) <= kEdgeReach && Distance(y, top) <= Distance(y, bottom);
    const bool nearBottom = !nearTop && Distance(y, bottom) <= kEdgeReach;
    if (nearTop) return nearLeft ? Grip::TopLeft : nearRight ? Grip::TopRight : Grip::Top;
    if (nearBottom) return nearLeft ? Grip::BottomLeft : nearRight ? Grip::BottomRight : Grip::Bottom;
    if (nearLeft) return Grip::Left;
    if (nearRight) return Grip::Right;
    // A point near no edge counts only inside the half-open rectangle, and then it moves the whole
    // part.
    return x >= left && x < right && y >= top && y < bottom ? Grip::Move : Grip::None;
}

model::PartRig Dragged(const model::PartRig& start, Grip grip, std::int64_t dx, std::int64_t dy) {
    model::PartRig rig = start;
    switch (grip) {
        case Grip::None: break;
        case Grip::Move:
            // The corner is kept at or right of and below 0; size and pivot offset stay, so the
            // pivot moves with the rectangle.
            rig.rect[0] = Clamp32(std::int64_t{rig.rect[0]} + dx, 0);
            rig.rect[1] = Clamp32(std::int64_t{rig.rect[1]} + dy, 0);
            break;
        case Grip::Pivot:
            // The pivot offset is bounded only by the int32 range, so it may leave the rectangle.
            rig.center[0] = Clamp32(std::int64_t{rig.center[0]} + dx);
            rig.center[1] = Clamp32(std::int64_t{rig.center[1]} + dy);
            break;
        // Each axis is handled on its own: a side grip moves one edge, and a corner grip moves one
        // edge on each axis.
        default: {
            const bool left = grip == Grip::Left || grip == Grip::TopLeft || grip == Grip::BottomLeft;
            const bool right = grip == Grip::Right || grip == Grip::TopRight || grip == Grip::BottomRight;
            const bool top = grip == Grip::Top || grip == Grip::TopLeft || grip == Grip::TopRight;
            const bool bottom = grip == Grip::Bottom || grip == Grip::BottomLeft || grip == Grip::BottomRight;
            DragAxis(rig.rect[0], rig.rect[2], rig.center[0], dx, left, right);
            DragAxis(rig.rect[1], rig.rect[3], rig.center[1], dy, top, bottom);
            break;
        }
    }
    return rig;
}

bool RectHolds(const model::PartRig& rig, std::int64_t x, std::int64_t y) {
    // The rectangle is half-open, so a width of w holds exactly w columns; the sums are 64-bit to
    // stay clear of int32 overflow.
    return x >= rig.rect[0] && x < std::int64_t{rig.rect[0]} + rig.rect[2] && y >= rig.rect[1] &&
           y < std::int64_t{rig.rect[1]} + rig.rect[3];
}

std::int32_t PartAt(const std::vector<model::PartRig>& rigs, std::int32_t selected, std::int64_t x,
                    std::int64_t y) {
    const auto count = static_cast<std::int32_t>(rigs.size());
    // The selected part wins even under other parts, so it stays reachable where it is covered.
    if (selected >= 1 && selected <= count && RectHolds(rigs[static_cast<std::size_t>(selected - 1)], x, y)) {
        return selected;
    }
    std::int32_t found = 0;
    for (std::int32_t p = 1; p <= count; ++p) {
        const model::PartRig& rig = rigs[static_cast<std::size_t>(p - 1)];
        if (!RectHolds(rig, x, y)) continue;
        // Using >= makes the later part win among equal layers: parts 2 and 5 both on layer 3 give
        // 5.
        if (found == 0 || rig.layer >= rigs[static_cast<std::size_t>(found - 1)].layer) found = p;
    }
    return found;
}

}  // namespace tev::app::rig

#pragma once

#include "model/part_rig.h"

#include <cstdint>
#include <vector>

namespace tev::app::rig {

// What a press on the part image takes hold of on the selected part.
enum class Grip { None, Move, Pivot, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// How the part image is seen: every image pixel is a square of zoom x zoom view pixels, and the
// image pixel (originX, originY) lies at the view's top-left corner.
struct View {
    int zoom = 1;
    int originX = 0;
    int originY = 0;
};

// The image pixel under the view point (x, y), which may lie outside the image.
std::int64_t ImageX(const View& view, int x);
std::int64_t ImageY(const View& view, int y);
// The view column (row) where the image column (row) begins.
std::int64_t ViewX(const View& view, std::int64_t imageX);
std::int64_t ViewY(const View& view, std::int64_t imageY);

// How far from an edge or from the pivot's centre a press still takes hold of it, in view pixels.
inline constexpr int kEdgeReach = 3;
inline constexpr int kPivotReach = 4;

// What a press at the view point (x, y) takes hold of: the pivot first, then an edge or a corner,
// then the inside of the rectangle.
Grip GripAt(const View& view, const model::PartRig& rig, int x, int y);

// The values after the grip was dragged by (dx, dy) image pixels from `start`. The rectangle keeps at
// least one pixel each way and its corner stays at or right of and below the image's origin; resizing
// from the left or top edge keeps the pivot on its image pixel.
model::PartRig Dragged(const model::PartRig& start, Grip grip, std::int64_t dx, std::int64_t dy);

// Whether the image pixel (x, y) lies in the part's rectangle.
bool RectHolds(const model::PartRig& rig, std::int64_t x, std::int64_t y);

// The part (1-based into `rigs`, 0: none) whose rectangle holds the image pixel: the selected one
// when it does, else the topmost, the highest layer and, among equal layers, the later part.
std::int32_t PartAt(const std::vector<model::PartRig>& rigs, std::int32_t selected, std::int64_t x,
                    std::int64_t y);

}  // namespace tev::app::rig

#pragma once

#include "model/angles.h"
#include "model/character_model.h"
#include "render/picture.h"
#include "render/raster.h"

#include <array>
#include <cstdint>

namespace tev::render {

// The four turned corners of a part relative to its pivot (0 top-left, 1 bottom-left, 2 top-right,
// 3 bottom-right of the source rectangle) and the box that holds them and the pivot.
struct PartBox {
    std::array<std::int32_t, 4> cornerX{};
    std::array<std::int32_t, 4> cornerY{};
    std::int32_t boxX = 0;
    std::int32_t boxY = 0;
    std::int32_t boxW = 0;
    std::int32_t boxH = 0;
};

// The corners of the scaled and turned part rectangle and their bounding box. The corner angles are
// rounded to whole degrees, so the box can differ slightly from the blitted image. Values beyond the
// 32-bit range raise the overflow error.
PartBox ComputePartBox(const model::PartPose& part);

// Turns the point about the centre by `theta` radians (positive turns clockwise on the screen, since y
// points down); the turned offsets are rounded to whole pixels before the centre is added. The result
// is stored in `point` and returned.
Point RotateAround(std::int32_t centreX, std::int32_t centreY, Point& point, double theta);

// Draws the source rectangle scaled to width x height at (x, y) and turned by `angle` degrees
// (counter-clockwise on the screen) about (x + pivotX, y + pivotY). A source width or height of 0
// stands for the destination's; negative destination sizes mirror the part.
void RotatedBlit(Picture& target, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 const Picture& source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                 std::int32_t sourceHeight, float angle, std::int32_t pivotX, std::int32_t pivotY);

// The same from an indexed source.
void RotatedBlit(Picture& target, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 const IndexedSource& source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                 std::int32_t sourceHeight, float angle, std::int32_t pivotX, std::int32_t pivotY);

// The same from an indexed source into a width x height sprite through the mask and texture
// colour tables, as PlgBltSprite draws it.
void RotatedBlitSprite(Sprite& sprite, int spriteWidth, int spriteHeight, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height, const IndexedSource& source,
                       const std::array<Color, 256>& maskColours, const std::array<Color, 256>& textureColours,
                       std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth, std::int32_t sourceHeight,
                       float angle, std::int32_t pivotX, std::int32_t pivotY);

}  // namespace tev::render

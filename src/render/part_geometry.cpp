/*
 * Works out where a part's scaled and turned rectangle lands and draws parts turned about a pivot.
 * ComputePartBox finds each corner's distance and angle from the pivot, adds the part's angle,
 * cuts it to whole degrees and converts back, so its box can differ slightly from the drawn image.
 * The RotatedBlit functions build three destination corners with RotatedCorners, turn them about
 * the pivot with RotateAround and hand them to the raster layer's PlgBlt or PlgBltSprite. Every
 * conversion to 32 bits goes through the checked helpers, which raise the overflow error with the
 * text given.
 */
#include "render/part_geometry.h"

#include "base/numeric.h"

#include <algorithm>
#include <cmath>

namespace tev::render {

namespace {

constexpr double kDegreesPerRadian = 57.2957795;

}  // namespace

PartBox ComputePartBox(const model::PartPose& part) {
    const double cx = part.centerX;
    const double cy = part.centerY;
    // Corner offsets from the pivot, in the order 0 top-left, 1 bottom-left, 2 top-right, 3
    // bottom-right.
    const double offsetX[4] = {-cx, -cx, static_cast<double>(part.rectW) - cx, static_cast<double>(part.rectW) - cx};
    const double offsetY[4] = {-cy, static_cast<double>(part.rectH) - cy, -cy, static_cast<double>(part.rectH) - cy};
    PartBox box;
    // Starting at 0 keeps the pivot (the origin) inside the box even when every corner lies on one
    // side of it.
    std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        const std::int32_t u = ToInt32(static_cast<double>(part.scaleX) * offsetX[k], "part corner");
        const std::int32_t t = ToInt32(static_cast<double>(part.scaleY) * offsetY[k], "part corner");
        const double du = u;
        const double dt = t;
        const std::int32_t r = ToInt32(std::sqrt(du * du + dt * dt), "part corner radius");
        // The corner's angle in degrees, counted counter-clockwise from the right as seen on
        // screen; y points down, so t > 0 lies below the pivot.
        float a = 0.0f;
        if (u == 0) {
            // On the vertical axis: below is 270, above is 90, and so is the pivot itself, where r
            // is 0 and the angle has no effect.
            a = t > 0 ? 270.0f : 90.0f;
        } else {
            const float e = static_cast<float>(std::atan(dt / du) * kDegreesPerRadian);
            // atan only gives -90..90, so the signs choose the quadrant: u = t = -10 (up-left)
            // gives e = 45 and a = 135; u = 10, t = 10 (down-right) gives a = 315; u = 10, t = -10
            // (up-right) gives e = -45 and a = 45.
            if (u < 0) {
                a = 180.0f - e;
            } else if (t > 0) {
                a = 360.0f - e;
            } else {
                a = -e;
            }
        }
        const float turned = a + part.angle;
        const std::int32_t whole = ToInt32(static_cast<double>(turned), "part corner angle");
        const double radians = static_cast<double>(whole) * static_cast<double>(model::kDegToRad);
        // Traced: corner (10, 0) with a part angle of 90 gives a = 0, turned = 90, x = cos 90 * 10
        // = 0 and y = -sin 90 * 10 = -10, i.e. straight up, so a positive angle turns
        // counter-clockwise on screen.
        box.cornerX[k] = ToInt32(std::cos(radians) * r, "part corner");
        // sin is negated because screen y grows downward.
        box.cornerY[k] = ToInt32(-std::sin(radians) * r, "part corner");
        minX = std::min(minX, box.cornerX[k]);
        maxX = std::max(maxX, box.cornerX[k]);
        minY = std::min(minY, box.cornerY[k]);
        maxY = std::max(maxY, box.cornerY[k]);
    }
    box.boxX = minX;
    box.boxY = minY;
    // Width and height are spans between the extremes, so a part whose corners all sit on the
    // pivot has a box of size 0.
    box.boxW = SubInt32(maxX, minX, "part box width");
    box.boxH = SubInt32(maxY, minY, "part box height");
    return box;
}

Point RotateAround(std::int32_t centreX, std::int32_t centreY, Point& point, double theta) {
    // Offsets are taken in double, so the subtraction cannot overflow before ToInt32 checks the
    // turned values.
    const double dx = static_cast<double>(point.x) - centreX;
    const double dy = static_cast<double>(point.y) - centreY;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const std::int32_t turnedX = ToInt32(dx * c - dy * s, "turned part corner");
    const std::int32_t turnedY = ToInt32(dx * s + dy * c, "turned part corner");
    point.x = AddInt32(centreX, turnedX, "turned part corner");
    point.y = AddInt32(centreY, turnedY, "turned part corner");
    return point;
}

namespace {

// The corners of the turned destination rectangle, and the source size with 0 read as the destination's.
std::array<Point, 3> RotatedCorners(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                    std::int32_t& sourceWidth, std::int32_t& sourceHeight, float angle,
                                    std::int32_t pivotX, std::int32_t pivotY) {
    // Top-left, top-right and bottom-left corners of the unturned destination; a negative width or
    // height places them left of or above (x, y), which mirrors the part.
    std::array<Point, 3> points = {Point{x, y}, Point{AddInt32(x, width, "part width"), y},
                                   Point{x, AddInt32(y, height, "part height")}};
    // The defaults are written back through the references, so the caller's PlgBlt call receives
    // the filled-in source size.
    if (sourceWidth == 0) sourceWidth = width;
    if (sourceHeight == 0) sourceHeight = height;
    // Negated so that a positive part angle turns counter-clockwise on screen, against
    // RotateAround, where a positive theta turns clockwise.
    const double theta = -static_cast<double>(angle) * static_cast<double>(model::kDegToRad);
    // The pivot is given relative to (x, y), the destination's top-left corner.
    const std::int32_t centreX = AddInt32(x, pivotX, "part pivot");
    const std::int32_t centreY = AddInt32(y, pivotY, "part pivot");
    for (Point& p : points) RotateAround(centreX, centreY, p, theta);
    return points;
}

}  // namespace

void RotatedBlit(Picture& target, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 const Picture& source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                 std::int32_t sourceHeight, float angle, std::int32_t pivotX, std::int32_t pivotY) {
    const auto points = RotatedCorners(x, y, width, height, sourceWidth, sourceHeight, angle, pivotX, pivotY);
    // PlgBlt maps the source rectangle onto the parallelogram spanned by the three turned corners.
    PlgBlt(target, points, source, sourceX, sourceY, sourceWidth, sourceHeight);
}

void RotatedBlit(Picture& target, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 const IndexedSource& source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                 std::int32_t sourceHeight, float angle, std::int32_t pivotX, std::int32_t pivotY) {
    const auto points = RotatedCorners(x, y, width, height, sourceWidth, sourceHeight, angle, pivotX, pivotY);
    PlgBlt(target, points, source, sourceX, sourceY, sourceWidth, sourceHeight);
}

void RotatedBlitSprite(Sprite& sprite, int spriteWidth, int spriteHeight, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height, const IndexedSource& source,
                       const std::array<Color, 256>& maskColours, const std::array<Color, 256>& textureColours,
                       std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth, std::int32_t sourceHeight,
                       float angle, std::int32_t pivotX, std::int32_t pivotY) {
    const auto points = RotatedCorners(x, y, width, height, sourceWidth, sourceHeight, angle, pivotX, pivotY);
    // The corners are built exactly as for RotatedBlit; the sprite's size and both colour tables
    // go to PlgBltSprite as given.
    PlgBltSprite(sprite, spriteWidth, spriteHeight, points, source, maskColours, textureColours, sourceX, sourceY,
                 sourceWidth, sourceHeight);
}

}  // namespace tev::render

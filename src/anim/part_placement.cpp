#include "anim/part_placement.h"

#include "base/error.h"
#include "base/numeric.h"
#include "model/preparation.h"

#include <cmath>

namespace tev::anim {

namespace {

constexpr double kRad = kDegToRad;  // the single-precision constant, widened once
constexpr double kInt32Max = 2147483647.0;

double Sign(float value) {
    if (value > 0.0f) return 1.0;
    if (value < 0.0f) return -1.0;
    return 0.0;
}

// How far a corner of the drawn part can lie from its pivot, whatever the angle: the scaled
// distances of the farthest rectangle edge in x and in y, added. NaN when a scale is not a number.
double DrawnReach(const model::PartPose& part) {
    const double reachX = std::fabs(static_cast<double>(part.scaleX)) *
                          (std::fabs(static_cast<double>(part.rectW)) + std::fabs(static_cast<double>(part.centerX)));
    const double reachY = std::fabs(static_cast<double>(part.scaleY)) *
                          (std::fabs(static_cast<double>(part.rectH)) + std::fabs(static_cast<double>(part.centerY)));
    return reachX + reachY;
}

}  // namespace

float ParentAngle(const model::CharacterPose& pose, const model::ViewState& view, const model::PartType& part) {
    return part.parent != 0 ? pose.Pose[part.parent].angle : view.ViewAngle;
}

void TurnKeyOffset(double theta, std::int32_t keyDX, std::int32_t keyDY, std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = 0;
    if (keyDX == 0 && keyDY == 0) return;
    const double dx = keyDX;
    // Negated as a double: the negation of the lowest 32-bit value does not fit 32 bits.
    const double dy = -static_cast<double>(keyDY);
    const double t = theta * kRad;
    const double t90 = (theta + 90.0) * kRad;
    x = ToInt32(std::cos(t) * dx + dy * std::cos(t90), "key offset");
    y = ToInt32(-std::sin(t) * dx - dy * std::sin(t90), "key offset");
}

void ApplyKey(const model::CharacterDefinition& definition, model::CharacterPose& pose, const model::ViewState& view,
              int p, const model::KeyType& key, TurnOffsets& offsets) {
    const model::PartType& defined = definition.Part[p];
    model::PartPose& part = pose.Pose[p];
    const float parentAngle = ParentAngle(pose, view, defined);

    switch (key.rotMode) {
        case 1:
            part.baseAngle = parentAngle;
            break;
        case 2:
            part.baseAngle = static_cast<float>(static_cast<double>(view.ViewAngle) + defined.posA);
            break;
        case 3:
            part.baseAngle = view.ViewAngle;
            break;
        default:
            part.baseAngle = static_cast<float>(static_cast<double>(parentAngle) + defined.posA);
            break;
    }

    if (!(view.Paused && pose.AnimFrame != 0)) {
        // On the key's first tick keyRemain equals its ticks, so the steps taken so far grow from 0 by
        // rotStep per tick; the part turns while they are below |rot|, the last step may pass it.
        const float elapsed = static_cast<float>(
            (static_cast<double>(key.ticks) - static_cast<double>(part.keyRemain)) * key.rotStep);
        const float limit = std::fabs(key.rot);
        if (limit > elapsed) {
            part.rotAccum = static_cast<float>(static_cast<double>(part.rotAccum) + Sign(key.rot) * key.rotStep);
        }
    }

    // An offset that does not fit 32 bits leaves the part unplaced for this tick; the rest of the key
    // still applies so that the part's state stays that of the key in force.
    try {
        TurnKeyOffset(part.angle, key.ownDX, key.ownDY, offsets.ownX, offsets.ownY);
        TurnKeyOffset(parentAngle, key.parentDX, key.parentDY, offsets.parentX, offsets.parentY);
    } catch (const Error&) {
        offsets = TurnOffsets{};
        offsets.valid = false;
    }

    // Width and height each test the other dimension of the key, so a key giving only one of them
    // leaves a zero in the rectangle.
    part.rectX = key.rectX != 0 ? key.rectX : defined.rectXDef;
    part.rectY = key.rectY != 0 ? key.rectY : defined.rectYDef;
    part.rectW = key.rectH != 0 ? key.rectW : defined.rectWDef;
    part.rectH = key.rectW != 0 ? key.rectH : defined.rectHDef;

    part.keyScaleX = key.scaleX;
    part.keyScaleY = key.scaleY;

    const std::int32_t layer = key.layer != 0 ? key.layer : defined.layerDef;
    if (layer != part.layer) {
        part.layer = layer;
        model::SortDrawOrder(definition, pose);
    }
}

bool PlacePart(const model::CharacterDefinition& definition, model::CharacterPose& pose, const model::ViewState& view,
               int p, const TurnOffsets& offsets) {
    const model::PartType& defined = definition.Part[p];
    model::PartPose& part = pose.Pose[p];
    part.zoom = static_cast<float>(static_cast<double>(view.ViewZoom) / 100.0);
    part.angle = static_cast<float>(static_cast<double>(part.baseAngle) + part.rotAccum);

    const double zoom = part.zoom;
    const float scaleX = part.keyScaleX == 0.0f
                             ? defined.scaleXDef
                             : static_cast<float>(static_cast<double>(defined.scaleXDef) * part.keyScaleX);
    const float scaleY = part.keyScaleY == 0.0f
                             ? defined.scaleYDef
                             : static_cast<float>(static_cast<double>(defined.scaleYDef) * part.keyScaleY);
    part.scaleX = static_cast<float>(zoom * scaleX);
    part.scaleY = static_cast<float>(zoom * scaleY);

    const model::PartPose& q = pose.Pose[defined.parent];
    if (!offsets.valid || !q.placementValid) {
        part.placementValid = false;
        return false;
    }
    try {
        const std::int32_t sumX = AddInt32(offsets.ownX, offsets.parentX, "key offsets");
        const std::int32_t sumY = AddInt32(offsets.ownY, offsets.parentY, "key offsets");
        const float tx = static_cast<float>(zoom * sumX + q.posX);
        const float ty = static_cast<float>(zoom * sumY + q.posY);
        const double a = (static_cast<double>(q.angle) + defined.posAngle) * kRad;
        const double radius = defined.radius;
        const std::int32_t x = ToInt32(radius * std::cos(a) * zoom + tx, "part position");
        const std::int32_t y = ToInt32(ty - radius * std::sin(a) * zoom, "part position");

        const double reach = DrawnReach(part);
        if (!(std::fabs(static_cast<double>(x)) + reach <= kInt32Max &&
              std::fabs(static_cast<double>(y)) + reach <= kInt32Max)) {
            part.placementValid = false;
            return false;
        }
        part.posX = x;
        part.posY = y;
        part.placementValid = true;
        return true;
    } catch (const Error&) {
        part.placementValid = false;
        return false;
    }
}

}  // namespace tev::anim

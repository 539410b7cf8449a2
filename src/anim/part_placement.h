#pragma once

#include "model/angles.h"
#include "model/character_model.h"

#include <cstdint>

namespace tev::anim {

// Degrees become radians through the single-precision model::kDegToRad, not through pi/180.
// Products with it are taken in double precision, so cos((theta + 90) k) is not exactly -sin(theta k).
using model::kDegToRad;

// The key offsets of one part's turn, in pixels. They live for one turn only and are zero on every
// tick on which no key is applied.
struct TurnOffsets {
    std::int32_t ownX = 0;
    std::int32_t ownY = 0;
    std::int32_t parentX = 0;
    std::int32_t parentY = 0;
    // False when an offset did not fit a 32-bit integer; the part is then not placed this tick.
    bool valid = true;
};

// The angle a part takes as its parent's when a key or the default pose asks for it: the parent's
// absolute angle, or ViewAngle for a root part (the placement itself turns roots with slot 0's
// angle instead).
float ParentAngle(const model::CharacterPose& pose, const model::ViewState& view, const model::PartType& part);

// Turns the key offset (keyDX, keyDY) by `theta` degrees: with dx = keyDX and dy = -keyDY,
// x = nearest(cos(theta k) dx + dy cos((theta + 90) k)) and y = nearest(-sin(theta k) dx - dy sin((theta + 90) k)).
// A zero offset gives (0, 0) without any trigonometry. Raises the overflow error when a result does
// not fit a 32-bit integer.
void TurnKeyOffset(double theta, std::int32_t keyDX, std::int32_t keyDY, std::int32_t& x, std::int32_t& y);

// Applies key `key` to part `p` on a tick on which the key is in force: base angle by rotation mode,
// the rotation step (frozen while paused after the first frame), the own- and parent-frame offsets
// into `offsets`, the source rectangle, the key scales and the layer, rebuilding the draw order at
// once when the layer changes.
void ApplyKey(const model::CharacterDefinition& definition, model::CharacterPose& pose, const model::ViewState& view,
              int p, const model::KeyType& key, TurnOffsets& offsets);

// Places part `p` from its parent's already placed values, the view zoom and the turn's offsets:
// zoom, absolute angle and drawing scale always; the pivot position and placementValid = true when
// the position and the drawn extent of the part fit the 32-bit range. Otherwise the position keeps
// its last value, placementValid becomes false, and the result is false. A part whose parent is not
// placed cannot be placed either.
bool PlacePart(const model::CharacterDefinition& definition, model::CharacterPose& pose, const model::ViewState& view,
               int p, const TurnOffsets& offsets);

}  // namespace tev::anim

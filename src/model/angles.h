#pragma once

namespace tev::model {

// Degrees become radians by this single-precision constant, not by the exact pi/180: every turn the
// program computes (placement, part boxes, the rotated blit) uses it, widened to double for the
// product, and the small difference from the exact value is part of how characters look.
inline constexpr float kDegToRad = 0.01745f;
inline constexpr double kRadToDeg = 57.29578;

}  // namespace tev::model

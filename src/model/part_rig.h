#pragma once

#include <array>
#include <cstdint>

namespace tev::model {

// The values of one part that rigging changes, as the definition writes them: the rectangle on the
// part image, the pivot inside it, the offset from the parent's pivot and the part's own angle, the
// scale and the layer. A part that gives no scale has 1, 1.
struct PartRig {
    std::array<std::int32_t, 4> rect{};    // x, y, width, height
    std::array<std::int32_t, 2> center{};  // the pivot, relative to the rectangle
    std::array<std::int32_t, 2> pos{};     // the pivot relative to the parent's pivot
    float angle = 0.0f;                    // the part's own angle in degrees
    std::array<float, 2> scale{1.0f, 1.0f};
    std::int32_t layer = 0;

    bool operator==(const PartRig&) const = default;
};

// One property of PartRig, as edits and messages name it.
enum class RigProperty { Rect, Center, Pos, Angle, Scale, Layer };

}  // namespace tev::model

#pragma once

#include "formats/sff_writer.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tev::formats {

// How one sprite, known by its group and image number, differs between two exports. Pixels are
// compared as they show: index 0 is transparent whatever its colour, any other index by the colour
// its palette gives it, so that a change of palette counts where it shows.
struct SpriteChange {
    enum class Kind { Same, Changed, Added, Removed };
    Kind kind = Kind::Same;
    std::int32_t group = 0;
    std::int32_t image = 0;
    bool sizeChanged = false;
    int oldWidth = 0, oldHeight = 0, newWidth = 0, newHeight = 0;
    bool axisMoved = false;
    std::int32_t oldAxisX = 0, oldAxisY = 0, newAxisX = 0, newAxisY = 0;
    // Pixels that show differently (same size only), and the box holding them: left and top of the
    // first, right and bottom one past the last.
    std::int64_t pixels = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Every sprite of either export in order of group and image. Where an export holds a group and image
// twice, the first counts, as a reader of an archive finds it.
std::vector<SpriteChange> CompareSprites(std::span<const SpriteFrame> oldSprites, std::span<const SpriteFrame> newSprites);

// One line per sprite: "20,3: same", "20,3: pixels 12 in 4,5 to 9,11", "20,3: axis 30,96 -> 31,96",
// "20,3: size 40x96 -> 42x96", "20,3: added", "20,3: removed" (a changed sprite names each change,
// separated by "; ").
std::string DescribeChange(const SpriteChange& change);

// The summary: "41 sprites: 38 same, 3 differ (pixels 1, axis 1, size 0, added 1, removed 0)".
std::string SummarizeChanges(std::span<const SpriteChange> changes);

// Whether any sprite differs.
bool AnyDifference(std::span<const SpriteChange> changes);

}  // namespace tev::formats

#pragma once

#include "formats/air_writer.h"
#include "formats/frame_codec.h"
#include "formats/sff_writer.h"
#include "render/font.h"
#include "render/picture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tev::render {

// One cell of a sprite sheet: a sprite on a checkerboard (its transparent pixels), its axis as a
// small cross, and a label under it. A difference cell shows `sprite` greyed, with the pixels that
// show otherwise in `before` (aligned on their axes) in red.
struct SheetCell {
    const formats::SpriteFrame* sprite = nullptr;
    const formats::SpriteFrame* before = nullptr;
    std::string label;
};

// A row of cells under a label; cells that do not fit the sheet's width go on to further lines.
struct SheetRow {
    std::string label;
    std::vector<SheetCell> cells;
};

struct SheetStyle {
    int scale = 1;                       // whole pixels per sprite pixel, 1 to 4
    std::shared_ptr<const Font> font;    // labels are left out without one
    int widest = 4096;                   // the sheet's width in pixels where cells go on to a new line
};

// Sprites by group and image number.
using SpritesByNumber = std::map<std::pair<std::int32_t, std::int32_t>, formats::SpriteFrame>;

// The rows of a character's sheet: one per action, labelled with its name, its number and the sprite
// group of its first element, holding each sprite the action shows once (labelled GROUP,IMAGE); a
// sprite that `sprites` lacks has no cell.
std::vector<SheetRow> ActionSheetRows(std::span<const formats::AirAction> actions, const SpritesByNumber& sprites);

// The sheet of `rows`, top to bottom, on a light background. Raises the overflow error when it would
// exceed the raster layer's limits.
Picture DrawSpriteSheet(const std::vector<SheetRow>& rows, const SheetStyle& style);

// The picture as a true-colour frame, for a frame codec to encode.
formats::FrameImage TrueColorImage(const Picture& picture);

}  // namespace tev::render

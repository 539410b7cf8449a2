#pragma once

#include "formats/air_writer.h"
#include "formats/gif.h"
#include "formats/sff_writer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tev::render {

// How long each element shows in a GIF, in hundredths of a second, for elements of `ticks` engine
// ticks (1/60 s) each: the whole hundredths up to the end of each element, rounded to nearest, less
// those up to its start, so that the remainder carries from element to element and the loop's total
// is exact to a hundredth. An element held until the state changes (-1) shows for `holdTicks`.
std::vector<std::int32_t> GifDelays(const std::vector<std::int32_t>& ticks, std::int32_t holdTicks);

struct ActionPictureOptions {
    // Whole pixels each sprite pixel becomes (1 to 8).
    int scale = 1;
    // A colour that fills the canvas instead of transparency.
    std::optional<formats::PaletteEntry> background;
    // How long an element held until the state changes (-1) shows, in engine ticks.
    std::int32_t holdTicks = 60;
};

// The sprite an element shows, or null when there is none.
using SpriteLookup = std::function<const formats::SpriteFrame*(const formats::AirElement&)>;

// The action as the game plays it, as an animation that loops forever: each element's sprite placed
// on its axis on one canvas just large enough for all of them, index 0 transparent (or filled with
// the background colour), shown for the element's time. Raises tev::Error (321) for an action
// without elements or an element whose sprite is missing.
formats::GifAnimation ActionPicture(const formats::AirAction& action, const SpriteLookup& sprite,
                                    const ActionPictureOptions& options);

}  // namespace tev::render

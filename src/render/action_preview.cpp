/*
 * Turns an animation action into a looping GIF. GifDelays converts engine-tick durations into
 * hundredth-second delays with carried rounding. SpritesOf resolves each element's sprite through
 * the caller's lookup and grows one shared box measured from the axis. ActionPicture sizes the
 * canvas from that box and the scale, then copies each sprite, enlarged by pixel repetition, into
 * its own full-canvas frame.
 */
#include "render/action_preview.h"

#include "base/error.h"

#include <algorithm>
#include <limits>

namespace tev::render {

std::vector<std::int32_t> GifDelays(const std::vector<std::int32_t>& ticks, std::int32_t holdTicks) {
    std::vector<std::int32_t> delays;
    delays.reserve(ticks.size());
    // Kept as 64-bit so that summing many 32-bit tick counts cannot overflow.
    std::int64_t elapsed = 0;  // engine ticks up to the element's end
    std::int64_t shown = 0;    // hundredths given out so far
    for (const std::int32_t t : ticks) {
        // Any negative tick count, not only -1, takes holdTicks. For ticks {7, 7}: elapsed 7 gives
        // end (70+3)/6 = 12 and delay 12; elapsed 14 gives end 23 and delay 11, totalling 23
        // hundredths for 14/60 s.
        elapsed += t < 0 ? holdTicks : t;
        // elapsed / 60 s in hundredths, rounded to nearest: floor(100 e / 60 + 1/2).
        const std::int64_t end = (10 * elapsed + 3) / 6;
        delays.push_back(static_cast<std::int32_t>(end - shown));
        shown = end;
    }
    return delays;
}

namespace {

// Starts inverted at the integer extremes so the first sprite's edges replace every side;
// ActionPicture rejects empty actions before this, so the box is always set.
struct Box {
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
};

// Each element's sprite, checked; and the box, relative to the axis, that holds all of them.
std::vector<const formats::SpriteFrame*> SpritesOf(const formats::AirAction& action, const SpriteLookup& lookup,
                                                    Box& box) {
    std::vector<const formats::SpriteFrame*> sprites;
    for (const formats::AirElement& element : action.elements) {
        const formats::SpriteFrame* sprite = lookup(element);
        if (sprite == nullptr) {
            throw Error(kErrBadImage, "Action " + std::to_string(action.number) + " shows sprite " +
                                          std::to_string(element.group) + "," + std::to_string(element.image) +
                                          ", which no frame of the export holds");
        }
        // A sprite spans from -axisX to width-axisX around the axis; for width 40 and axisX 20,
        // that is -20 to 20.
        box.left = std::min<std::int64_t>(box.left, -std::int64_t{sprite->axisX});
        box.top = std::min<std::int64_t>(box.top, -std::int64_t{sprite->axisY});
        box.right = std::max<std::int64_t>(box.right, std::int64_t{sprite->width} - sprite->axisX);
        box.bottom = std::max<std::int64_t>(box.bottom, std::int64_t{sprite->height} - sprite->axisY);
        sprites.push_back(sprite);
    }
    return sprites;
}

}  // namespace

formats::GifAnimation ActionPicture(const formats::AirAction& action, const SpriteLookup& lookup,
                                    const ActionPictureOptions& options) {
    if (action.elements.empty()) {
        throw Error(kErrBadImage, "Action " + std::to_string(action.number) + " has no elements to show");
    }
    Box box;
    const std::vector<const formats::SpriteFrame*> sprites = SpritesOf(action, lookup, box);
    const int scale = std::clamp(options.scale, 1, 8);
    // The floor of 1 keeps the canvas non-empty when every sprite has zero width or height.
    const std::int64_t width = std::max<std::int64_t>(box.right - box.left, 1);
    const std::int64_t height = std::max<std::int64_t>(box.bottom - box.top, 1);
    // GIF sides are 16-bit, so, for example, a box 8192 wide at scale 8 gives 65536 and raises.
    if (width * scale > 65535 || height * scale > 65535) {
        throw Error(kErrBadImage, "Action " + std::to_string(action.number) + " needs a canvas of " +
                                      std::to_string(width * scale) + " x " + std::to_string(height * scale) +
                                      " pixels, more than a GIF holds (65535 a side)");
    }
    formats::GifAnimation animation;
    animation.width = static_cast<int>(width * scale);
    animation.height = static_cast<int>(height * scale);
    // With a background, index 0 is repainted in each frame's palette instead of being left
    // transparent.
    animation.transparentZero = !options.background.has_value();
    std::vector<std::int32_t> ticks;
    for (const formats::AirElement& element : action.elements) ticks.push_back(element.ticks);
    const std::vector<std::int32_t> delays = GifDelays(ticks, options.holdTicks);
    const auto rowLength = static_cast<std::size_t>(animation.width);
    for (std::size_t e = 0; e < sprites.size(); ++e) {
        const formats::SpriteFrame& sprite = *sprites[e];
        formats::GifFrame frame;
        frame.palette = sprite.palette;
        if (options.background) frame.palette[0] = *options.background;
        frame.delay = delays[e];
        // Every frame covers the whole canvas and starts as index 0, so the area outside the
        // sprite stays transparent or background.
        frame.indices.assign(rowLength * static_cast<std::size_t>(animation.height), 0);
        // The sprite's left edge measured from the canvas edge: with box.left -30 and axisX 20, x0
        // is 10, before scaling.
        const std::int64_t x0 = -std::int64_t{sprite.axisX} - box.left;
        const std::int64_t y0 = -std::int64_t{sprite.axisY} - box.top;
        for (int y = 0; y < sprite.height * scale; ++y) {
            // y / scale repeats each source row; at scale 3, rows 0 to 2 all read source row 0,
            // and x / scale does the same for columns.
            const std::uint8_t* source = sprite.indices.data() + static_cast<std::size_t>(y / scale) * sprite.width;
            std::uint8_t* target = frame.indices.data() + static_cast<std::size_t>(y0 * scale + y) * rowLength +
                                   static_cast<std::size_t>(x0 * scale);
            for (int x = 0; x < sprite.width * scale; ++x) target[x] = source[x / scale];
        }
        animation.frames.push_back(std::move(frame));
    }
    return animation;
}

}  // namespace tev::render

#include "render/onion_layer.h"

#include "base/error.h"
#include "render/compositor.h"
#include "render/raster.h"

#include <cstdlib>

namespace tev::render {

namespace {

// Fills the picture whole at this size. A picture of that size already is filled through the raster
// layer, which then only covers what was drawn on it since its last fill with the same colour.
void Blank(Picture& picture, int width, int height, Color colour) {
    if (picture.width() == width && picture.height() == height && picture.scale() == 1) {
        FillBox(picture, 0, 0, width, height, colour);
    } else {
        picture.Reset(width, height, colour);
    }
}

}  // namespace

int OnionAlpha(std::int32_t offset, std::int32_t each) {
    const std::int64_t distance = std::llabs(offset);
    if (each < 1 || distance < 1 || distance > each) return 0;
    return static_cast<int>(kOnionNearestAlpha * (std::int64_t{each} + 1 - distance) / each);
}

const Picture& OnionLayer::Compose(const RenderState& state, const model::CharacterModel& live,
                                   const model::ViewState& view, std::uint64_t posesVersion,
                                   std::span<const OnionFrame> frames, std::int32_t each) {
    const auto& screen = view.ScreenInfo;
    Key key;
    key.posesVersion = posesVersion;
    key.each = each;
    key.bgColor = screen.bgColor;
    key.width = screen.width;
    key.height = screen.height;
    key.centerX = screen.centerX;
    key.centerY = screen.centerY;
    key.offsetX = view.ViewOffsetX;
    key.offsetY = view.ViewOffsetY;
    key.canvasWidth = state.P2Pic.width();
    key.canvasHeight = state.P2Pic.height();
    key.imageGeneration = state.imageGeneration;
    key.partCount = live.PartCount;
    for (std::size_t p = 0; p < key.shown.size(); ++p) key.shown[p] = live.Pose[p].visible;
    if (valid_ && key == key_) return picture_;

    valid_ = false;
    const Color background = static_cast<Color>(screen.bgColor) & 0x00FFFFFFu;
    Blank(picture_, screen.width, screen.height, background);
    Blank(colours_, screen.width, screen.height, 0);
    Blank(coverage_, screen.width, screen.height, 0xFFFFFFu);
    for (std::int32_t distance = each; distance >= 1; --distance) {
        for (const std::int32_t offset : {-distance, distance}) {
            for (const OnionFrame& frame : frames) {
                if (frame.offset != offset || frame.parts == nullptr || frame.drawOrder == nullptr) continue;
                FillBox(colours_, 0, 0, screen.width, screen.height, 0);
                FillBox(coverage_, 0, 0, screen.width, screen.height, 0xFFFFFFu);
                try {
                    DrawPoseLayers(colours_, coverage_, scratch_, state, view, *frame.parts, *frame.drawOrder,
                                   live.PartCount, key.shown);
                } catch (const Error&) {
                    // A frame that cannot be drawn is left out of the onion skin; the engine raises
                    // the same error when it plays that frame.
                    scratch_.valid = false;
                    continue;
                }
                BlendTinted(picture_, colours_, coverage_, offset < 0 ? kOnionEarlierTint : kOnionLaterTint,
                            OnionAlpha(offset, each));
            }
        }
    }
    key_ = key;
    valid_ = true;
    ++compositions_;
    return picture_;
}

void OnionLayer::Clear() {
    valid_ = false;
    picture_ = Picture();
    colours_ = Picture();
    coverage_ = Picture();
    scratch_ = PartCache();
}

}  // namespace tev::render

#pragma once

#include "model/character_model.h"
#include "formats/bmp_reader.h"
#include "render/picture.h"
#include "render/raster.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tev::render {

// Everything that determines the pixels of a part's cache. The cache is drawn again whenever any of
// it changes, not only the box: a key that re-cuts the source rectangle or turns the part within the
// same box, or a new part image, must not leave the old pixels on screen or in the written files.
struct PartCacheKey {
    std::int32_t boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    std::int32_t posX = 0, posY = 0;
    std::int32_t rectX = 0, rectY = 0, rectW = 0, rectH = 0;
    std::int32_t centerX = 0, centerY = 0;
    std::uint32_t angleBits = 0, scaleXBits = 0, scaleYBits = 0;
    std::uint64_t imageGeneration = 0;
    std::int32_t canvasWidth = 0, canvasHeight = 0;
    friend bool operator==(const PartCacheKey&, const PartCacheKey&) = default;
};

// The transformed mask and texture of one part, kept only as large as the part's box (clipped to
// the output canvas); (left, top) is where the box starts on the canvas.
struct PartCache {
    bool valid = false;
    PartCacheKey key;
    // Set by the compositor: whether the last frame that drew the part drew its cache afresh.
    bool redrawn = false;
    std::int32_t left = 0;
    std::int32_t top = 0;
    // Its mask layer (P0M) is white where the part is transparent, black where it is opaque; its
    // texture layer (P0T) holds the part's colours, black where it is transparent.
    Sprite sprite;
    // Where the sprite sets pixels (sprite coordinates), worked out on first use after each draw.
    bool footprintKnown = false;
    bool footprintEmpty = true;
    PixelBounds footprint;
};

// The pictures and values the compositor and the output step work on; the engine owns one.
struct RenderState {
    // The part image as read (indices and colour table), kept once at one byte per pixel, and the
    // colour tables through which the compositor reads it as texture and mask. A 32-bit picture of
    // the image is made only where one is shown (the window's part image box).
    formats::IndexedImage partImage;
    std::array<Color, 256> ResColours{};   // texture: entry 0 black
    std::array<Color, 256> MaskColours{};  // mask: entry 0 white, all others black
    formats::Palette OutputPalette{};
    // Counts part image loads; part caches drawn from an older image are stale.
    std::uint64_t imageGeneration = 0;

    // The part image as the compositor's blits read it.
    IndexedSource Texture() const { return {partImage.width, partImage.height, partImage.indices.data(), &ResColours}; }

    Picture P0;         // the preview frame
    Picture P2Pic;      // the green output canvas
    Picture P2PicSave;  // the trimmed frame that is written
    std::array<PartCache, model::kPartSlots> caches;

    // The output step's count of the frames it named, per animation; a load starts it afresh.
    std::vector<std::int32_t> AnimOutCount;

    // The axis of the last written frame in its trimmed image.
    std::int32_t OutAxisX = 0;
    std::int32_t OutAxisY = 0;
};

// Sizes the preview and the output canvas from ScreenInfo as the main window does when it loads:
// P0 is width x height, P2Pic (width + 2 centerX) x (height + 2 centerY). Drops every part cache.
void SetupPictures(RenderState& state, const model::ViewState& view);

// Forgets every part cache, so that each part is drawn afresh on its next frame.
void DropCaches(RenderState& state);

// Reads the part image named `resName` from the chars folder of `appFolder`. Raises tev::Error when
// it is missing or not a valid indexed bitmap.
formats::IndexedImage ReadPartImage(const std::filesystem::path& appFolder, const std::string& resName);

// The load command's image work: keeps the image, derives the colour tables of the texture and the
// mask (as MakeIndexedCopy would colour them) and the palette (OutputPalette). Every part cache
// drawn from an earlier image is stale from here on.
void SetPartImage(RenderState& state, formats::IndexedImage image);

}  // namespace tev::render

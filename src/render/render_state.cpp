/*
 * Sizes the preview and output pictures from the view's screen values, reads part images from the
 * chars folder, and installs a loaded image with the colour tables and palette derived from it.
 * Both SetupPictures and SetPartImage invalidate part caches: the first drops them outright, the
 * second bumps the generation counter that cache keys compare against.
 */
#include "render/render_state.h"

#include "base/files.h"
#include "base/numeric.h"
#include "formats/part_image_file.h"
#include "render/part_image.h"

namespace tev::render {

void SetupPictures(RenderState& state, const model::ViewState& view) {
    const auto& s = view.ScreenInfo;
    // Checked arithmetic; e.g. width 320 and centerX 160 give a 640-wide canvas.
    const std::int32_t canvasW = AddInt32(s.width, MulInt32(2, s.centerX, "canvas width"), "canvas width");
    const std::int32_t canvasH = AddInt32(s.height, MulInt32(2, s.centerY, "canvas height"), "canvas height");
    // Only the low 24 bits of bgColor are kept; the top byte is cleared.
    state.P0.Reset(s.width, s.height, static_cast<Color>(s.bgColor) & 0x00FFFFFFu);
    state.P2Pic.Reset(canvasW, canvasH);
    // Caches are cut to the old canvas, so they are forgotten once the pictures change size.
    DropCaches(state);
}

void DropCaches(RenderState& state) {
    for (PartCache& cache : state.caches) {
        cache.valid = false;
        cache.sprite = Sprite();
    }
}

formats::IndexedImage ReadPartImage(const std::filesystem::path& appFolder, const std::string& resName) {
    return formats::ReadPartImageFile(ResolvePath(appFolder / "chars", resName), "chars/" + resName);
}

void SetPartImage(RenderState& state, formats::IndexedImage image) {
    state.ResColours = IndexedColours(image, 0, 0, 0, 0, kCopyReplaceEntry);
    state.MaskColours = IndexedColours(image, 0, 0, 0, 0, kCopyMask);
    ReadPalette(image, state.OutputPalette);
    state.partImage = std::move(image);
    // Bumped after the image is stored, so a cache keyed on the old generation no longer matches
    // and is redrawn.
    ++state.imageGeneration;
}

}  // namespace tev::render

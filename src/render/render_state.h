#pragma once

#include "model/character_model.h"
#include "render/bmp_reader.h"
#include "render/picture.h"
#include "render/sff_list.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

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
    std::int32_t left = 0;
    std::int32_t top = 0;
    Picture mask;     // P0M: white where the part is transparent, black where it is opaque
    Picture texture;  // P0T: the part's colours, black where it is transparent
};

// The pictures and values the compositor and the output step work on, owned by the window or the
// command-line mode that runs the engine.
struct RenderState {
    // The part image as read (indices and colour table) and the pictures derived from it at load.
    IndexedImage partImage;
    Picture Pic_Ori;   // the image in its own colours
    Picture Pic_Res;   // texture: entry 0 black
    Picture Pic_Mask;  // mask: entry 0 white, all others black
    Palette OutputPalette{};
    // Counts part image loads; part caches drawn from an older image are stale.
    std::uint64_t imageGeneration = 0;

    Picture P0;         // the preview frame
    Picture P2Pic;      // the green output canvas
    Picture P2PicSave;  // the trimmed frame that is written
    std::array<PartCache, model::kPartSlots> caches;

    // The axis of the last written frame in its trimmed image.
    std::int32_t OutAxisX = 0;
    std::int32_t OutAxisY = 0;

    // The sffmaker list; its switch (C2(8)) is on exactly while it is open.
    SffList sffList;
    std::string listCaption = "MUGEN SFF bat output...";

    // The application folder; frames and the list go to its "pic" folder.
    std::filesystem::path appFolder;
    // The colour depth of the display, read back by the output step; a headless run has none and
    // reports 32.
    std::int32_t displayBitsPerPixel = 32;
    // What the output step leaves for the window: the True Color indicator value (C2(7)) and whether
    // the write-frames button (Command1(1)) is enabled.
    std::int32_t trueColorIndicator = 3;
    bool writeFramesEnabled = true;

    // Files the output step has written, for the callers that count them, and the last one.
    std::int32_t framesWritten = 0;
    std::filesystem::path lastWrittenPath;

    // Called by the output step after it marked the frame on P0 and before it writes the file, so that
    // the window can show the marked frame (copy P0 onto P1) first; empty when headless.
    std::function<void()> presentMarkedFrame;

    // Where a missing font is mentioned, once; null for silence.
    std::ostream* notices = nullptr;
    bool fontNoticeGiven = false;
};

// Sizes the preview and the output canvas from ScreenInfo as the main window does when it loads:
// P0 is width x height, P2Pic (width + 2 centerX) x (height + 2 centerY). Drops every part cache.
void SetupPictures(RenderState& state, const model::ViewState& view);

// Forgets every part cache, so that each part is drawn afresh on its next frame.
void DropCaches(RenderState& state);

// The load command's image work: reads the part image named `resName` from the chars folder of
// `appFolder` (the reader first, then the image), makes the texture and the mask
// (MakeIndexedCopy twice), reads the palette into OutputPalette and drops every part cache. Raises
// tev::Error when the image is missing or not a valid indexed bitmap; the state is then unchanged.
void LoadPartImage(RenderState& state, const std::filesystem::path& appFolder, const std::string& resName);

}  // namespace tev::render

/*
 * Turns the composed green output canvas into named frame files, and opens the frame list file.
 * NameOutputFrame bumps the animation's output count in RenderState and builds the base name, tag
 * and image number, so it must run before the trim and write steps that use that name.
 * TrimOutputFrame crops P2Pic within the frame bounds to its non-green pixels, copies them into
 * P2PicSave, and works out the axis offset and list data. WriteOutputFrame encodes P2PicSave and
 * writes it, reporting failures rather than throwing. KeepOutputFrame does the same work without
 * writing.
 */
#include "render/frame_output.h"

#include "base/error.h"
#include "base/files.h"
#include "base/numeric.h"
#include "model/text_utilities.h"
#include "render/frame_writer.h"
#include "render/overlay.h"
#include "render/raster.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tev::render {

namespace fs = std::filesystem;

namespace {

// A name from a definition as one file-name component: no folder separators, no NUL.
std::string WithinFolder(std::string name) {
    // Example: "walk/left" becomes "walk_left".
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    }
    return name;
}

}  // namespace

std::string ResBase(const std::string& resName) {
    // The text model::ValueAfter reads from ResName, made into one file-name component.
    return WithinFolder(model::ValueAfter(resName, "=", ".", model::ValueKind::Text, 0).AsText());
}

std::string FrameBaseName(const model::CharacterModel& model, std::int32_t anim) {
    const std::string base = ResBase(model.ResName);
    // An animation index outside Anim gives "<base>_default".
    if (anim < 0 || static_cast<std::size_t>(anim) >= model.Anim.size()) return base + "_default";
    return base + "_" + WithinFolder(model.Anim[static_cast<std::size_t>(anim)].name);
}

std::string ZeroPadded(std::int64_t value, int digits) {
    // The magnitude is padded and the sign put in front, and longer numbers are not cut. Examples:
    // (7, 4) gives "0007", (-7, 3) gives "-007", (12345, 4) gives "12345".
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    if (value < 0) text.insert(text.begin(), '-');
    return text;
}

std::string FrameTag(const RenderState& state, const anim::ScanState& scan, const model::ViewState& view,
                     std::int32_t anim) {
    // Without a current animation the tag is "0".
    if (anim < 0) return "0";
    const auto a = static_cast<std::size_t>(anim);
    // Auto Scan tags with the scan position in four digits, e.g. 12 gives "0012". Otherwise the
    // tag is "s" and the output count in three digits, e.g. 5 gives "s005".
    if (view.AutoScan) return ZeroPadded(a < scan.AnimScanPos.size() ? scan.AnimScanPos[a] : 0, 4);
    std::string tag = "s";
    tag += ZeroPadded(a < state.AnimOutCount.size() ? state.AnimOutCount[a] : 0, 3);
    return tag;
}

namespace {

// The first and last columns and rows of the w x h block at (sourceX, sourceY) that hold another
// colour than green, in block coordinates. Pixels outside the canvas read as green, so only the part
// of the block that lies on the canvas is searched. False when the block is all green.
bool DrawnBounds(const Picture& source, std::int64_t w, std::int64_t h, std::int64_t sourceX, std::int64_t sourceY,
                 std::int64_t& left, std::int64_t& top, std::int64_t& right, std::int64_t& bottom) {
    // Only the part of the block on the canvas is scanned. Example: sourceX -10 and w 50 scan
    // canvas columns 0..39.
    const std::int64_t x0 = std::max<std::int64_t>(sourceX, 0);
    const std::int64_t y0 = std::max<std::int64_t>(sourceY, 0);
    const std::int64_t x1 = std::min<std::int64_t>(sourceX + w, source.width());
    const std::int64_t y1 = std::min<std::int64_t>(sourceY + h, source.height());
    bool any = false;
    for (std::int64_t y = y0; y < y1; ++y) {
        const Color* row = source.Row(static_cast<int>(y));
        for (std::int64_t x = x0; x < x1; ++x) {
            // Any colour other than kCanvasGreen counts as drawn.
            if (row[x] == kCanvasGreen) continue;
            if (!any) {
                // Rows are scanned top to bottom, so top is set once at the first hit and bottom
                // ends at the last row with a hit.
                left = right = x;
                top = y;
                any = true;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = y;
        }
    }
    // When nothing was found, the outputs are left untouched; TrimOutput relies on this to keep
    // its defaults.
    if (!any) return false;
    // Because the scan started at or after sourceX and sourceY, left and top come out at 0 or
    // more.
    left -= sourceX;
    right -= sourceX;
    top -= sourceY;
    bottom -= sourceY;
    return true;
}

}  // namespace

// The animation's own scan axis is used when it names a valid part, then the model's AxisPart,
// else 0 for none.
std::int32_t FrameAxisPart(const model::CharacterModel& model, std::int32_t anim) {
    std::int32_t axis = 0;
    if (anim >= 0 && static_cast<std::size_t>(anim) < model.Anim.size()) {
        axis = model.Anim[static_cast<std::size_t>(anim)].scanAxis;
    }
    if (!model::PartValid(model, axis)) axis = model.AxisPart;
    return model::PartValid(model, axis) ? axis : 0;
}

void TrimOutput(Picture& destination, const Picture& source, std::int32_t w, std::int32_t h, std::int32_t sourceX,
                std::int32_t sourceY, std::int32_t boxX, std::int32_t boxY, std::int32_t animIndex,
                const model::CharacterModel& model, const std::string& frameName, std::int32_t& outAxisX,
                std::int32_t& outAxisY) {
    // The block itself is never allocated: its bounds may run far beyond what a picture holds while
    // the drawn pixels, which all lie on the canvas, fit.
    const std::int64_t wd = std::max(w, 0);
    const std::int64_t hd = std::max(h, 0);
    // An all-green frame keeps a one-pixel border around the block.
    std::int64_t left = -1;
    std::int64_t top = -1;
    std::int64_t right = wd + 1;
    std::int64_t bottom = hd + 1;
    DrawnBounds(source, wd, hd, sourceX, sourceY, left, top, right, bottom);
    const std::int64_t trimmedW = right - left + 1;
    const std::int64_t trimmedH = bottom - top + 1;
    // An oversized result throws OverflowError naming the frame before any picture is allocated.
    if (!PictureSizeAllowed(trimmedW, trimmedH)) {
        throw OverflowError("the trimmed frame " + frameName + " is " + std::to_string(trimmedW) + " x " +
                            std::to_string(trimmedH) + " pixels, more than " + std::to_string(kMaxPictureSide) +
                            " a side or " + std::to_string(kMaxPicturePixels) + " in all");
    }
    // The destination starts all green, then the trimmed block is copied from the canvas at the
    // block's position plus the trim offset.
    destination.Reset(static_cast<int>(trimmedW), static_cast<int>(trimmedH), kCanvasGreen);
    BitBlt(destination, 0, 0, static_cast<int>(trimmedW), static_cast<int>(trimmedH), source,
           ToInt32(static_cast<double>(sourceX + left), "trimmed frame"),
           ToInt32(static_cast<double>(sourceY + top), "trimmed frame"), RasterOp::SrcCopy);

    const std::int32_t axis = FrameAxisPart(model, animIndex);
    // Without an axis part, outAxisX and outAxisY keep whatever they held before.
    if (axis == 0) return;
    const model::PartPose& part = model.Pose[static_cast<std::size_t>(axis)];
    // left and top lie within [-1, block size), which fits in 32 bits.
    outAxisX = SubInt32(SubInt32(part.posX, boxX, "frame axis"), static_cast<std::int32_t>(left), "frame axis");
    outAxisY = SubInt32(SubInt32(part.posY, boxY, "frame axis"), static_cast<std::int32_t>(top), "frame axis");
}

OutputName NameOutputFrame(RenderState& state, const anim::ScanState& scan, const model::CharacterModel& model,
                           const model::ViewState& view) {
    const std::int32_t anim = model.HasCurrentAnim() ? model.CurrentAnim : -1;
    OutputName name;
    name.baseName = FrameBaseName(model, anim);
    if (anim >= 0) {
        const auto a = static_cast<std::size_t>(anim);
        // The count array grows on demand to cover the current animation.
        if (state.AnimOutCount.size() <= a) state.AnimOutCount.resize(a + 1, 0);
        // The count is incremented before the tag is built, so the first frame of an animation is
        // tagged s001.
        state.AnimOutCount[a] = AddInt32(state.AnimOutCount[a], 1, "frame count");
    }
    name.frameTag = FrameTag(state, scan, view, anim);
    if (anim >= 0) {
        // The last three digits of the tag, which are those of the count or scan position.
        const auto a = static_cast<std::size_t>(anim);
        // Example: count 1234 gives image number 234; a negative scan position uses its magnitude.
        const std::int64_t number = view.AutoScan ? (a < scan.AnimScanPos.size() ? scan.AnimScanPos[a] : 0)
                                                  : state.AnimOutCount[a];
        name.imageNumber = static_cast<std::int32_t>((number < 0 ? -number : number) % 1000);
    }
    return name;
}

void MarkOutputFrame(Picture& preview, const model::CharacterModel& model, const model::ViewState& view,
                     const FrameBounds& bounds, const OutputName& name) {
    const std::int32_t H = view.ScreenInfo.height;
    const std::int32_t vx = view.ViewOffsetX;
    const std::int32_t vy = view.ViewOffsetY;
    // The colour ComposeFrame set on the preview, so this call belongs after that compose.
    const Color overlay = preview.textColor;
    // A cross from 8 pixels before the character origin to 9 after it.
    OverlayLine(preview, SubInt32(vx, 8, "origin mark"), vy, AddInt32(vx, 9, "origin mark"), vy, overlay,
                OverlayMode::Line, overlay);
    OverlayLine(preview, vx, SubInt32(vy, 8, "origin mark"), vx, AddInt32(vy, 9, "origin mark"), overlay,
                OverlayMode::Line, overlay);
    // Bounds are in character coordinates, so the view offset places them on the preview.
    OverlayLine(preview, AddInt32(vx, bounds.minX, "frame mark"), AddInt32(vy, bounds.minY, "frame mark"),
                AddInt32(vx, bounds.maxX, "frame mark"), AddInt32(vy, bounds.maxY, "frame mark"), overlay,
                OverlayMode::Outline, overlay);
    const std::int32_t frameW = SubInt32(bounds.maxX, bounds.minX, "frame width");
    const std::int32_t frameH = SubInt32(bounds.maxY, bounds.minY, "frame height");
    OverlayText(preview, 5, H - 99, "bmp output... [" + name.FileName() + "]");
    OverlayText(preview, 5, H - 80, "Frame=" + std::to_string(model.AnimFrame));
    OverlayText(preview, 5, H - 70, "W=" + std::to_string(frameW));
    OverlayText(preview, 5, H - 60, "H=" + std::to_string(frameH));
    OverlayText(preview, 5, H - 50, "screen " + std::to_string(view.ScreenInfo.bitsPerPixel) + "bit");
    OverlayText(preview, 5, H - 40, view.Use256Colors ? "8bit" : "24bit.bmp");
    if (view.UseSystemPalette) OverlayText(preview, 5, H - 30, "SystemPallet");
}

FrameOutput TrimOutputFrame(RenderState& state, const model::CharacterModel& model, const ComposedFrame& frame,
                            const OutputName& name, const formats::FrameCodec& codec) {
    const FrameBounds& bounds = frame.bounds;
    const std::int32_t anim = model.HasCurrentAnim() ? model.CurrentAnim : -1;
    // The block is the frame bounds placed on the canvas at the character origin plus the bounds'
    // minimum corner.
    TrimOutput(state.P2PicSave, state.P2Pic, SubInt32(bounds.maxX, bounds.minX, "frame width"),
               SubInt32(bounds.maxY, bounds.minY, "frame height"), AddInt32(frame.originX, bounds.minX, "frame position"),
               AddInt32(frame.originY, bounds.minY, "frame position"), bounds.minX, bounds.minY, anim, model,
               name.FileName(), state.OutAxisX, state.OutAxisY);

    FrameOutput output;
    output.fileName = name.FileName(codec);
    output.bounds = bounds;
    output.cutOffPart = frame.cutOffPart;
    // A list entry is made only for animations with a positive scanNum; it carries the .pcx name,
    // group, the tag's last three characters and the axis.
    if (anim >= 0 && model.AnimSet[static_cast<std::size_t>(anim)].scanNum > 0) {
        const std::string& tag = name.frameTag;
        output.listEntry = {
            name.baseName + "_" + tag + ".pcx",
            std::to_string(model.AnimSet[static_cast<std::size_t>(anim)].scanNum),
            tag.size() >= 3 ? tag.substr(tag.size() - 3) : tag,
            std::to_string(state.OutAxisX),
            std::to_string(state.OutAxisY),
        };
        // Footprints and the axis's canvas position exist only when an axis part exists; they read
        // the part caches, so they must come straight after ComposeFrame.
        if (const std::int32_t axis = FrameAxisPart(model, anim); axis != 0) {
            const model::PartPose& part = model.Pose[static_cast<std::size_t>(axis)];
            output.footprints = FrameFootprints(state, frame);
            output.axisCanvasX = AddInt32(frame.originX, part.posX, "frame axis");
            output.axisCanvasY = AddInt32(frame.originY, part.posY, "frame axis");
        }
    }
    return output;
}

namespace {

// The colours the view writes frames in.
FrameColors OutputColors(const model::ViewState& view) {
    // True colour unless 256 colours are chosen; then the system palette or matched colours.
    if (!view.Use256Colors) return FrameColors::TrueColor;
    return view.UseSystemPalette ? FrameColors::System : FrameColors::Matched;
}

// The sprite a listed 256-colour frame makes, taking the written indices.
formats::SpriteFrame ListedSprite(const model::CharacterModel& model, const RenderState& state, const OutputName& name,
                                  formats::FrameImage& image) {
    formats::SpriteFrame sprite;
    // Uses CurrentAnim directly; callers reach this only when listEntry is set, which requires a
    // current animation.
    sprite.group = model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)].scanNum;
    sprite.image = name.imageNumber;
    sprite.axisX = state.OutAxisX;
    sprite.axisY = state.OutAxisY;
    sprite.width = image.width;
    sprite.height = image.height;
    // The indices move into the sprite, leaving the image's indices emptied.
    sprite.indices = std::move(image.indices);
    sprite.palette = image.palette;
    // The files keep no fourth byte of a colour: a reader sees 0 there.
    for (formats::PaletteEntry& entry : sprite.palette) entry.reserved = 0;
    return sprite;
}

}  // namespace

FrameOutput WriteOutputFrame(RenderState& state, const model::CharacterModel& model, const model::ViewState& view,
                             model::ErrorReport& report, const ComposedFrame& frame, const OutputName& name,
                             const fs::path& picFolder, const formats::FrameCodec& chosen) {
    const FrameColors colors = OutputColors(view);
    // A codec that cannot take true colour falls back to DefaultFrameCodec for true-colour frames.
    // The file name below therefore carries the codec actually used.
    const formats::FrameCodec& codec =
        colors == FrameColors::TrueColor && !chosen.takesTrueColor ? formats::DefaultFrameCodec() : chosen;
    FrameOutput output = TrimOutputFrame(state, model, frame, name, codec);
    const std::string shown = "pic/" + output.fileName;
    // The name is used exactly as made: a file whose name differs only in letter case is another
    // file and stays as it is.
    const fs::path path = picFolder / output.fileName;
    // Any Error from encoding or writing is reported through `report`. The output then comes back
    // without a path, which is how callers see that the write failed.
    try {
        formats::FrameImage image = FrameImageOf(state.P2PicSave, colors, state.OutputPalette);
        const std::string bytes = codec.encode(image);
        // The folder is made only when a write finds it missing, rather than looked for before every
        // frame; the second attempt reports what still fails.
        try {
            // If the folder exists, the first failure is rethrown unchanged. Otherwise the folder
            // is created, ignoring its error code, and a second failure propagates to the report.
            WriteFileAtomically(path, bytes, shown);
        } catch (const Error&) {
            std::error_code ec;
            if (fs::is_directory(picFolder, ec)) throw;
            fs::create_directories(picFolder, ec);
            WriteFileAtomically(path, bytes, shown);
        }
        output.path = path;
        // Only 256-colour frames on the list get a sprite; true-colour images have no indices to
        // take.
        if (!output.listEntry.empty() && !image.trueColor) output.sprite = ListedSprite(model, state, name, image);
    } catch (const Error& e) {
        report.Show(e.number(), e.description(), "");
    }
    return output;
}

FrameOutput KeepOutputFrame(RenderState& state, const model::CharacterModel& model, const model::ViewState& view,
                            const ComposedFrame& frame, const OutputName& name) {
    const FrameColors colors = OutputColors(view);
    // No codec is passed here, so the name comes from TrimOutputFrame's default. Nothing is
    // written and the path stays unset.
    FrameOutput output = TrimOutputFrame(state, model, frame, name);
    formats::FrameImage image = FrameImageOf(state.P2PicSave, colors, state.OutputPalette);
    if (!output.listEntry.empty() && !image.trueColor) output.sprite = ListedSprite(model, state, name, image);
    return output;
}

std::string ListFileName(const std::string& resName) {
    // Example shape: "_<base>.txt", in the same folder as the frames.
    return "_" + ResBase(resName) + ".txt";
}

bool SwitchListOn(formats::SffList& list, const model::CharacterModel& model, const fs::path& picFolder,
                  model::ErrorReport& report, formats::SffList::Placement placement) {
    const std::string name = ListFileName(model.ResName);
    const std::string shown = "pic/" + name;
    try {
        std::error_code ec;
        // A failure to create the folder is ignored here; Open then reports whatever still fails.
        fs::create_directories(picFolder, ec);
        list.Open(picFolder / name, shown, placement);
    } catch (const Error& e) {
        report.Show(e.number(), e.description(), "");
        return false;
    }
    return true;
}

}  // namespace tev::render

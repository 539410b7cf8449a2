#include "render/frame_output.h"

#include "base/error.h"
#include "base/numeric.h"
#include "model/text_utilities.h"
#include "render/bmp_writer.h"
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
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    }
    return name;
}

}  // namespace

std::string ResBase(const std::string& resName) {
    return WithinFolder(model::ValueAfter(resName, "=", ".", model::ValueKind::Text, 0).AsText());
}

std::string FrameBaseName(const model::CharacterModel& model, std::int32_t anim) {
    const std::string base = ResBase(model.ResName);
    if (anim < 0 || static_cast<std::size_t>(anim) >= model.Anim.size()) return base + "_default";
    return base + "_" + WithinFolder(model.Anim[static_cast<std::size_t>(anim)].name);
}

std::string ZeroPadded(std::int64_t value, int digits) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    if (value < 0) text.insert(text.begin(), '-');
    return text;
}

std::string FrameTag(const model::CharacterModel& model, const model::ViewState& view, std::int32_t anim) {
    if (anim < 0) return "0";
    const auto a = static_cast<std::size_t>(anim);
    if (view.AutoScan) return ZeroPadded(a < model.AnimScanPos.size() ? model.AnimScanPos[a] : 0, 4);
    std::string tag = "s";
    tag += ZeroPadded(a < model.AnimOutCount.size() ? model.AnimOutCount[a] : 0, 3);
    return tag;
}

void TrimOutput(Picture& destination, const Picture& source, std::int32_t w, std::int32_t h, std::int32_t sourceX,
                std::int32_t sourceY, std::int32_t boxX, std::int32_t boxY, std::int32_t animIndex,
                const model::CharacterModel& model, std::int32_t& outAxisX, std::int32_t& outAxisY) {
    // Pixels of the block that lie outside the canvas read as the canvas green.
    destination.Reset(w, h, kCanvasGreen);
    BitBlt(destination, 0, 0, w, h, source, sourceX, sourceY, RasterOp::SrcCopy);
    const std::int32_t wd = destination.width();
    const std::int32_t hd = destination.height();
    std::int32_t left = -1;
    std::int32_t top = -1;
    std::int32_t right = wd + 1;
    std::int32_t bottom = hd + 1;
    // The first and last columns and rows that hold another colour than green, found in one pass.
    bool any = false;
    for (std::int32_t y = 0; y < hd; ++y) {
        const Color* row = destination.Row(y);
        for (std::int32_t x = 0; x < wd; ++x) {
            if (row[x] == kCanvasGreen) continue;
            if (!any) {
                left = right = x;
                top = bottom = y;
                any = true;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = y;
        }
    }
    const std::int32_t trimmedW = AddInt32(SubInt32(right, left, "trimmed frame"), 1, "trimmed frame");
    const std::int32_t trimmedH = AddInt32(SubInt32(bottom, top, "trimmed frame"), 1, "trimmed frame");
    destination.Reset(trimmedW, trimmedH, kCanvasGreen);
    BitBlt(destination, 0, 0, trimmedW, trimmedH, source, AddInt32(sourceX, left, "trimmed frame"),
           AddInt32(sourceY, top, "trimmed frame"), RasterOp::SrcCopy);

    std::int32_t axis = 0;
    if (animIndex >= 0 && static_cast<std::size_t>(animIndex) < model.Anim.size()) {
        axis = model.Anim[static_cast<std::size_t>(animIndex)].scanAxis;
    }
    if (!model::PartValid(model, axis)) axis = model.AxisPart;
    if (!model::PartValid(model, axis)) return;
    const model::PartType& part = model.Part[static_cast<std::size_t>(axis)];
    outAxisX = SubInt32(SubInt32(part.posX, boxX, "frame axis"), left, "frame axis");
    outAxisY = SubInt32(SubInt32(part.posY, boxY, "frame axis"), top, "frame axis");
}

OutputName NameOutputFrame(model::CharacterModel& model, const model::ViewState& view) {
    const std::int32_t anim = model.HasCurrentAnim() ? model.CurrentAnim : -1;
    OutputName name;
    name.baseName = FrameBaseName(model, anim);
    if (anim >= 0) {
        const auto a = static_cast<std::size_t>(anim);
        if (model.AnimOutCount.size() <= a) model.AnimOutCount.resize(a + 1, 0);
        model.AnimOutCount[a] = AddInt32(model.AnimOutCount[a], 1, "frame count");
    }
    name.frameTag = FrameTag(model, view, anim);
    return name;
}

void MarkOutputFrame(Picture& preview, const model::CharacterModel& model, const model::ViewState& view,
                     const FrameBounds& bounds, const OutputName& name) {
    const std::int32_t H = view.ScreenInfo.height;
    const std::int32_t vx = view.ViewOffsetX;
    const std::int32_t vy = view.ViewOffsetY;
    const Color overlay = preview.textColor;
    OverlayLine(preview, SubInt32(vx, 8, "origin mark"), vy, AddInt32(vx, 9, "origin mark"), vy, overlay,
                OverlayMode::Line, overlay);
    OverlayLine(preview, vx, SubInt32(vy, 8, "origin mark"), vx, AddInt32(vy, 9, "origin mark"), overlay,
                OverlayMode::Line, overlay);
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

FrameOutput WriteOutputFrame(RenderState& state, const model::CharacterModel& model, const model::ViewState& view,
                             model::ErrorReport& report, const ComposedFrame& frame, const OutputName& name,
                             const fs::path& picFolder) {
    const FrameBounds& bounds = frame.bounds;
    const std::int32_t anim = model.HasCurrentAnim() ? model.CurrentAnim : -1;
    TrimOutput(state.P2PicSave, state.P2Pic, SubInt32(bounds.maxX, bounds.minX, "frame width"),
               SubInt32(bounds.maxY, bounds.minY, "frame height"), AddInt32(frame.originX, bounds.minX, "frame position"),
               AddInt32(frame.originY, bounds.minY, "frame position"), bounds.minX, bounds.minY, anim, model,
               state.OutAxisX, state.OutAxisY);

    FrameOutput output;
    output.fileName = name.FileName();
    const std::string shown = "pic/" + output.fileName;
    try {
        std::error_code ec;
        fs::create_directories(picFolder, ec);
        // The name is used exactly as made: a file whose name differs only in letter case is another
        // file and stays as it is.
        const fs::path path = picFolder / output.fileName;
        if (view.Use256Colors && view.UseSystemPalette) {
            WriteBmpSystem(state.P2PicSave, path, shown);
        } else if (view.Use256Colors) {
            WriteBmpMatched(state.P2PicSave, state.OutputPalette, path, shown);
        } else {
            WriteBmpTrueColor(state.P2PicSave, path, shown);
        }
        output.path = path;
    } catch (const Error& e) {
        report.Show(e.number(), e.description(), "");
    }

    if (anim >= 0 && model.AnimSet[static_cast<std::size_t>(anim)].scanNum > 0) {
        const std::string& tag = name.frameTag;
        output.listEntry = {
            name.baseName + "_" + tag + ".pcx",
            std::to_string(model.AnimSet[static_cast<std::size_t>(anim)].scanNum),
            tag.size() >= 3 ? tag.substr(tag.size() - 3) : tag,
            std::to_string(state.OutAxisX),
            std::to_string(state.OutAxisY),
        };
    }
    return output;
}

}  // namespace tev::render

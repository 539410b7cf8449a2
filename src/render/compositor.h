#pragma once

#include "anim/engine_state.h"
#include "model/character_model.h"
#include "render/render_state.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tev::render {

// The frame bounds of a composed frame relative to the character origin.
struct FrameBounds {
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
};

// What ComposeFrame leaves for the output step.
struct ComposedFrame {
    bool drawn = false;  // false while EngineHalted kept the compositor from drawing
    FrameBounds bounds;
    std::int32_t originX = 0;  // the character origin on the output canvas
    std::int32_t originY = 0;
    // The first part (in drawing order) whose box reaches past the edge of the output canvas, so
    // that the written frame lacks some of it; 0 when the canvas holds every part.
    std::int32_t cutOffPart = 0;
    // The parts drawn, in drawing order.
    std::array<std::uint8_t, model::kPartSlots> drawnParts{};
    std::int32_t drawnCount = 0;
};

// Where one drawn part sets pixels of the output canvas: inclusive canvas coordinates.
struct PartFootprint {
    std::int32_t part = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The parts `frame` drew that set at least one pixel, in drawing order, with their footprints: every
// canvas pixel their draw set (a part pixel that is not transparent), whether or not a later part
// covers it. Pixels the canvas cuts off are not part of it.
std::vector<PartFootprint> FrameFootprints(RenderState& state, const ComposedFrame& frame);

// Draws one frame: the background (or, when `underlay` is given and has the preview's size, the
// picture it points to, which then stands for the background) and the visible parts in DrawOrder into P0 through their mask and
// texture caches, the marks of highlighted parts and the information overlay (with `listCaption`
// when it is not empty: the sffmaker list is being written); while OutputRequested is set, also the
// parts onto the green output canvas P2Pic. Writes nothing: the caller runs the output step with
// the result. Does nothing while EngineHalted is set. A part's cache is drawn again whenever anything
// that determines its pixels changed (its `redrawn` tells whether this frame did so). While Auto
// Scan is on, the readout names the scan entry `scan` recorded last.
ComposedFrame ComposeFrame(RenderState& state, const model::CharacterModel& model, const model::ViewState& view,
                           const anim::ScanState& scan, std::string_view listCaption,
                           const Picture* underlay = nullptr);

// Draws the parts of a pose other than the model's own (an onion skin frame) as the preview would
// show them, through `scratch` as their cache: into `colours` their texture (what is under them stays
// where they are transparent) and into `coverage` black where they are opaque. Parts are taken in
// `drawOrder`, shown when `shown[p]` is set. The posed parts' caches in `state` are left alone.
void DrawPoseLayers(Picture& colours, Picture& coverage, PartCache& scratch, const RenderState& state,
                    const model::ViewState& view, const std::array<model::PartPose, model::kPartSlots>& parts,
                    const std::array<std::uint8_t, model::kPartSlots>& drawOrder, std::int32_t partCount,
                    const std::array<bool, model::kPartSlots>& shown);

}  // namespace tev::render

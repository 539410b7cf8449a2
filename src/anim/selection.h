#pragma once

#include "anim/engine_state.h"
#include "model/character_model.h"

#include <cstdint>

namespace tev::anim {

// Makes `index` the current animation (-1, or any index outside AnimSet, selects the defined pose)
// and puts every part back to its defined state: AnimFrame 0; key state, rotAccum and baseAngle 0;
// rectangle, pivot and scale as defined; the defined layer, with a draw-order rebuild at once when a
// layer changes. Every part then starts the animation at key 1 on the next tick. Also re-arms the
// report of a part that cannot be placed.
void SelectAnim(const model::CharacterDefinition& definition, model::CharacterPose& pose, EngineState& state,
                std::int32_t index);
inline void SelectAnim(model::CharacterModel& model, EngineState& state, std::int32_t index) {
    SelectAnim(model, model, state, index);
}

// The preview size in pixels, as the main window's load handler takes it from the visible preview:
// width, height and the centre (each halved by integer division).
void SetPreviewSize(model::ViewState& view, std::int32_t width, std::int32_t height);

// The load command's view reset (also the reset-view button): ViewAngle 360, ViewZoom 100 and the
// character's origin at the preview centre (ViewOffsetX = width / 2, ViewOffsetY = height / 2).
void ResetView(model::ViewState& view);

}  // namespace tev::anim

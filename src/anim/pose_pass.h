#pragma once

#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "model/character_model.h"
#include "model/error_report.h"

namespace tev::anim {

// Advances the character by one tick and leaves every part posed for it: the view's auto-rotation
// (through the rotation slider and one event pump), then each part in EvalOrder takes its turn
// (highlight countdown, key sequencing or the defined pose, apply key, its clock, placement), then
// AnimFrame counts the tick. Does nothing while EngineHalted is set. While Paused is set and
// AnimFrame is not 0 the clock stands: keys are still applied and parts placed, but no time passes.
//
// A part that cannot be placed inside the 32-bit range keeps its last position and is marked
// placementValid = false for this tick; the first such part since the last animation selection is
// reported through `report` (number 6). Nothing is allocated on the way.
void PosePass(model::CharacterModel& model, model::ViewState& view, model::ErrorReport& report,
              EngineState& state, EngineHooks& hooks);

// The walk of the pose pass after the view's auto-rotation and its event pump: each part in EvalOrder
// takes its turn, then AnimFrame counts the tick. The definition is only read.
void PoseParts(const model::CharacterDefinition& definition, model::CharacterPose& pose, const model::ViewState& view,
               model::ErrorReport& report, EngineState& state);

}  // namespace tev::anim

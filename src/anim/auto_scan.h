#pragma once

#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "model/character_model.h"

namespace tev::anim {

// The separator line the step writes to the sffmaker list when the scanned animation changes.
inline constexpr const char* kScanSeparator = ";--------";

// Decides, before the pose pass of a tick, whether this tick's frame is to be written: compares
// AnimFrame with the scan entries of the current animation and, for the lowest-indexed entry not yet
// done whose position matches, records it in AnimScanPos, marks it done and sets OutputRequested. At
// most one entry fires per AnimFrame value. Entering another animation writes the separator line to
// the list (while it is open) and makes all its entries not done again.
//
// With the list open and Auto Scan on, an animation without a group number (scanNum < 1) is not
// scanned at all. An entry whose period is 0 (to = from) never fires. Does nothing while EngineHalted
// is set or no animation is selected.
void AutoScanStep(model::CharacterModel& model, model::ViewState& view, ScanState& scan, EngineHooks& hooks);

}  // namespace tev::anim

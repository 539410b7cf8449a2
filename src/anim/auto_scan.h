#pragma once

#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "model/character_model.h"

namespace tev::anim {

// The separator line the step writes to the sffmaker list when the scanned animation changes.
inline constexpr const char* kScanSeparator = ";--------";

// Decides, before the pose pass of a tick, whether this tick's frame is to be written: compares
// AnimFrame with the scan entries of the current animation and, for the lowest-indexed entry not yet
// done whose position matches, records it in the scan state's AnimScanPos, marks it done there and sets
// OutputRequested. At most one entry fires per AnimFrame value. Entering another animation writes the
// separator line to the list (while it is open) and makes all its entries not done again.
//
// With the list open and Auto Scan on, an animation without a group number (scanNum < 1) is not
// scanned at all. An entry whose period is 0 (to = from) never fires. Does nothing while EngineHalted
// is set or no animation is selected.
//
// The step keeps the entries that can still fire ordered by the frame of their next match, so a
// tick costs the entries of its own frame, not all of them.
void AutoScanStep(const model::CharacterModel& model, model::ViewState& view, ScanState& scan, EngineHooks& hooks);

// Whether entry `entry` of animation `anim` fired since the step last entered that animation.
bool ScanEntryDone(const ScanState& scan, std::int32_t anim, std::size_t entry);

// Whether every scan entry of animation `anim` fired; true for an animation without entries.
bool AllScanEntriesDone(const model::CharacterModel& model, const ScanState& scan, std::int32_t anim);

// How many entries of the animation the step last scanned can still fire while the frame counts on
// from where it is: none once every entry has fired or can never match again.
std::size_t ScanEntriesLeft(const ScanState& scan);

// Whether the entry's position matches `frame`, whether or not it is done: the step would fire it on
// that frame if no other entry did.
bool ScanEntryMatches(const model::ScanType& entry, std::int64_t frame);

// The first frame, counting from 0, on which the entry's position matches; -1 when it never does.
std::int64_t ScanEntryFirstMatch(const model::ScanType& entry);

}  // namespace tev::anim

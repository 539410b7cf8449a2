#include "anim/pose_pass.h"

#include "anim/part_placement.h"
#include "base/error.h"
#include "base/numeric.h"
#include "model/part_context.h"
#include "model/preparation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tev::anim {

namespace {

using model::CharacterDefinition;
using model::CharacterModel;
using model::CharacterPose;
using model::PartPose;
using model::PartType;
using model::TrackType;
using model::ViewState;

bool ClockStands(const CharacterPose& pose, const ViewState& view) {
    return view.Paused && pose.AnimFrame != 0;
}

// The track part `p` plays in the current animation, or nothing when the part shows its defined
// pose: no animation selected, an index outside AnimSet, or no keys for the part.
const TrackType* TrackOf(const CharacterDefinition& definition, const CharacterPose& pose, int p) {
    if (!model::HasCurrentAnim(definition, pose)) return nullptr;
    const auto& tracks = definition.AnimSet[static_cast<std::size_t>(pose.CurrentAnim)].track;
    if (static_cast<std::size_t>(p) >= tracks.size()) return nullptr;
    const TrackType& track = tracks[static_cast<std::size_t>(p)];
    if (track.keyLast < 1 || track.key.size() < 2) return nullptr;
    return &track;
}

void ShowDefinedPose(const CharacterPose& pose, const ViewState& view, const PartType& part, PartPose& posed) {
    posed.keyRemain = 0;
    posed.keyTicks = 0;
    posed.keyIndex = 0;
    posed.rotAccum = 0.0f;
    posed.baseAngle = static_cast<float>(static_cast<double>(ParentAngle(pose, view, part)) + part.posA);
    // Selecting an animation restores the defined layers with a draw-order rebuild, so a part arrives
    // here with its defined layer already and no rebuild is needed.
    posed.layer = part.layerDef;
    model::RestoreDefinedRect(part, posed);
    posed.scaleX = part.scaleXDef;
    posed.scaleY = part.scaleYDef;
    posed.keyScaleX = 0.0f;
    posed.keyScaleY = 0.0f;
}

// Moves the part to its next key when the current one has run out and returns the key in force, or
// nothing on a tick without a key (key 0, or a key of 0 or fewer ticks).
const model::KeyType* KeyInForce(PartPose& part, const TrackType& track) {
    const std::int32_t last = std::min<std::int32_t>(track.keyLast, static_cast<std::int32_t>(track.key.size()) - 1);
    // A key index outside the track can only come from an animation changed without a selection;
    // the part then starts the track from the beginning instead of reading outside it.
    if (part.keyIndex < 0 || part.keyIndex > last) {
        part.keyIndex = 0;
        part.keyRemain = 0;
    }
    if (part.keyRemain < 1) {
        if (part.keyIndex < last) {
            part.keyIndex += 1;
        } else {
            part.keyIndex = track.loopKey >= 0 && track.loopKey <= last ? track.loopKey : 0;
        }
        part.keyRemain = track.key[static_cast<std::size_t>(part.keyIndex)].ticks;
        part.keyTicks = part.keyRemain;
    }
    if (part.keyRemain < 1) return nullptr;
    return &track.key[static_cast<std::size_t>(part.keyIndex)];
}

void ReportUnplaced(const CharacterDefinition& definition, int p, model::ErrorReport& report, EngineState& state) {
    if (state.placementReported) return;
    state.placementReported = true;
    std::string label = "part " + std::to_string(p);
    if (!definition.Part[p].name.empty()) label += " (" + definition.Part[p].name + ")";
    report.Show(kErrOverflow, "Overflow",
                label + " lies outside the 32-bit range and is not drawn until it fits again");
}

void TakeTurn(const CharacterDefinition& definition, CharacterPose& pose, const ViewState& view,
              model::ErrorReport& report, EngineState& state, int p) {
    const PartType& part = definition.Part[p];
    PartPose& posed = pose.Pose[p];
    if (posed.highlight > 0) posed.highlight -= 1;

    TurnOffsets offsets;
    if (part.parent >= model::kPartSlots) {
        // Preparation refuses such a parent; should one appear anyway, the part stays unplaced.
        posed.placementValid = false;
        ReportUnplaced(definition, p, report, state);
        return;
    }
    if (const TrackType* track = TrackOf(definition, pose, p)) {
        if (const model::KeyType* key = KeyInForce(posed, *track)) ApplyKey(definition, pose, view, p, *key, offsets);
    } else {
        ShowDefinedPose(pose, view, part, posed);
    }

    if (!ClockStands(pose, view) && posed.keyRemain > 0) posed.keyRemain -= 1;

    if (!PlacePart(definition, pose, view, p, offsets)) ReportUnplaced(definition, p, report, state);
}

std::int32_t SliderValue(float angle) {
    // ViewAngle normally lies within the slider's range; a value beyond 32 bits is set at the nearest
    // end of the range rather than raising an error in the middle of a tick.
    const double clamped = std::clamp(static_cast<double>(angle), -2147483648.0, 2147483647.0);
    return ToInt32(clamped, "rotation slider");
}

}  // namespace

void PoseParts(const model::CharacterDefinition& definition, model::CharacterPose& pose, const model::ViewState& view,
               model::ErrorReport& report, EngineState& state) {
    const int count = std::min<int>(definition.PartCount, model::kMaxParts);
    for (int n = 1; n <= count; ++n) {
        const int p = definition.EvalOrder[static_cast<std::size_t>(n)];
        if (p < 1 || p >= model::kPartSlots) continue;
        try {
            TakeTurn(definition, pose, view, report, state, p);
        } catch (const Error& e) {
            throw model::WithPartContext(e, definition, pose, p);
        }
    }

    // The frame counter stops at its largest value instead of wrapping to negative frames.
    if (!ClockStands(pose, view) && pose.AnimFrame < std::numeric_limits<std::int32_t>::max()) {
        pose.AnimFrame += 1;
    }
}

void PosePass(CharacterModel& model, ViewState& view, model::ErrorReport& report, EngineState& state,
              EngineHooks& hooks) {
    if (view.EngineHalted) return;

    if (view.ShowRotate) {
        view.ViewAngle = view.ViewAngle + 2.0f;
        if (view.ViewAngle > 720.0f) view.ViewAngle = 0.0f;
        if (!std::isnan(view.ViewAngle)) hooks.SetRotationSlider(SliderValue(view.ViewAngle));
        // Handlers run here may change anything, the definition included (a load), so the walk reads
        // the model only afterwards.
        hooks.PumpEvents();
    }

    PoseParts(model, model, view, report, state);
}

}  // namespace tev::anim

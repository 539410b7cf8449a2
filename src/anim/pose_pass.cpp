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

using model::CharacterModel;
using model::PartType;
using model::TrackType;
using model::ViewState;

bool ClockStands(const CharacterModel& model, const ViewState& view) {
    return view.Paused && model.AnimFrame != 0;
}

// The track part `p` plays in the current animation, or nothing when the part shows its defined
// pose: no animation selected, an index outside AnimSet, or no keys for the part.
const TrackType* TrackOf(const CharacterModel& model, int p) {
    if (!model.HasCurrentAnim()) return nullptr;
    const auto& tracks = model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)].track;
    if (static_cast<std::size_t>(p) >= tracks.size()) return nullptr;
    const TrackType& track = tracks[static_cast<std::size_t>(p)];
    if (track.keyLast < 1 || track.key.size() < 2) return nullptr;
    return &track;
}

void ShowDefinedPose(CharacterModel& model, const ViewState& view, PartType& part) {
    part.keyRemain = 0;
    part.keyTicks = 0;
    part.keyIndex = 0;
    part.rotAccum = 0.0f;
    part.baseAngle = static_cast<float>(static_cast<double>(ParentAngle(model, view, part)) + part.posA);
    // Selecting an animation restores the defined layers with a draw-order rebuild, so a part arrives
    // here with its defined layer already and no rebuild is needed.
    part.layer = part.layerDef;
    model::RestoreDefinedRect(part);
    part.scaleX = part.scaleXDef;
    part.scaleY = part.scaleYDef;
    part.keyScaleX = 0.0f;
    part.keyScaleY = 0.0f;
}

// Moves the part to its next key when the current one has run out and returns the key in force, or
// nothing on a tick without a key (key 0, or a key of 0 or fewer ticks).
const model::KeyType* KeyInForce(PartType& part, const TrackType& track) {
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

void ReportUnplaced(const CharacterModel& model, int p, model::ErrorReport& report, EngineState& state) {
    if (state.placementReported) return;
    state.placementReported = true;
    std::string label = "part " + std::to_string(p);
    if (!model.Part[p].name.empty()) label += " (" + model.Part[p].name + ")";
    report.Show(kErrOverflow, "Overflow",
                label + " lies outside the 32-bit range and is not drawn until it fits again");
}

void TakeTurn(CharacterModel& model, ViewState& view, model::ErrorReport& report, EngineState& state, int p) {
    PartType& part = model.Part[p];
    if (part.highlight > 0) part.highlight -= 1;

    TurnOffsets offsets;
    if (part.parent >= model::kPartSlots) {
        // Preparation refuses such a parent; should one appear anyway, the part stays unplaced.
        part.placementValid = false;
        ReportUnplaced(model, p, report, state);
        return;
    }
    if (const TrackType* track = TrackOf(model, p)) {
        if (const model::KeyType* key = KeyInForce(part, *track)) ApplyKey(model, view, p, *key, offsets);
    } else {
        ShowDefinedPose(model, view, part);
    }

    if (!ClockStands(model, view) && part.keyRemain > 0) part.keyRemain -= 1;

    if (!PlacePart(model, view, p, offsets)) ReportUnplaced(model, p, report, state);
}

std::int32_t SliderValue(float angle) {
    // ViewAngle normally lies within the slider's range; a value beyond 32 bits is set at the nearest
    // end of the range rather than raising an error in the middle of a tick.
    const double clamped = std::clamp(static_cast<double>(angle), -2147483648.0, 2147483647.0);
    return ToInt32(clamped, "rotation slider");
}

}  // namespace

void PosePass(CharacterModel& model, ViewState& view, model::ErrorReport& report, EngineState& state,
              EngineHooks& hooks) {
    if (view.EngineHalted) return;

    if (view.ShowRotate) {
        view.ViewAngle = view.ViewAngle + 2.0f;
        if (view.ViewAngle > 720.0f) view.ViewAngle = 0.0f;
        if (!std::isnan(view.ViewAngle)) hooks.SetRotationSlider(SliderValue(view.ViewAngle));
        // Handlers run here may change anything, so the walk reads the model only afterwards.
        hooks.PumpEvents();
    }

    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    for (int n = 1; n <= count; ++n) {
        const int p = model.EvalOrder[static_cast<std::size_t>(n)];
        if (p < 1 || p >= model::kPartSlots) continue;
        try {
            TakeTurn(model, view, report, state, p);
        } catch (const Error& e) {
            throw model::WithPartContext(e, model, p);
        }
    }

    // The frame counter stops at its largest value instead of wrapping to negative frames.
    if (!ClockStands(model, view) && model.AnimFrame < std::numeric_limits<std::int32_t>::max()) {
        model.AnimFrame += 1;
    }
}

}  // namespace tev::anim

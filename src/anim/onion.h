#pragma once

#include "anim/engine_state.h"
#include "model/character_model.h"
#include "model/error_report.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace tev::anim {

// One neighbouring frame of the animation as the onion skin shows it: the parts posed for it, in the
// view as it is now, and their drawing order.
struct OnionPose {
    std::int32_t offset = 0;  // -1, -2... for the frames before the one shown, 1, 2... for those after
    std::int32_t tick = 0;    // the AnimFrame the engine shows with this pose
    std::array<model::PartPose, model::kPartSlots> parts;
    std::array<std::uint8_t, model::kPartSlots> drawOrder{};
};

// The frames of the current animation around the one the engine shows, posed on copies of the model
// of its own, so that finding them changes nothing of the engine.
//
// A frame of an animation with scan lines is a tick whose frame Auto Scan would write: one on which
// a scan entry's position matches, every period, whether or not it has fired. An animation without
// scan lines has a frame wherever a part starts a key. The engine shows on AnimFrame n the pose of
// the tick that ran with AnimFrame n - 1; the poses here are numbered the same way. The frame shown
// is the last one that started at or before AnimFrame; its neighbours are the frames before it and
// after it, so they change only when the next frame starts.
//
// The copy plays the animation from its start, as selecting it does, without pause. What a tick
// leaves for the next (key index and remaining ticks, turn accumulated, rectangle, scale, layer)
// does not depend on the view, so the state before a frame's tick is kept while the copy plays,
// and the pose is made from it with the view as it is when asked: a turned or zoomed view, or
// Rotate, gives the neighbours in the same view as the frame shown. Pausing does not change that
// state either, so the neighbours are the frames the engine shows when it gets there.
class OnionTimeline {
public:
    // The furthest the copy plays ahead of the frame shown to find later frames.
    static constexpr std::int32_t kLookAhead = 2000;

    // Forgets the copy and every pose: the model was loaded or another animation selected.
    void Reset();

    // Brings the poses up to `each` frames on either side of live.AnimFrame in the current
    // animation of `live`, posed in `view` (its angle and zoom; nothing else of it is used). Reads
    // `live` and `view` only. Returns true when the poses changed.
    bool Update(const model::CharacterModel& live, const model::ViewState& view, std::int32_t each);

    // The frames found, the earlier ones first, nearest first within each side.
    const std::vector<OnionPose>& poses() const { return poses_; }
    // How many ticks the copy has played since the last reset.
    std::int32_t ticksPlayed() const { return copy_.AnimFrame; }

private:
    // What a tick of the animation starts from.
    struct TickStart {
        std::array<model::PartPose, model::kPartSlots> parts;
        std::array<std::uint8_t, model::kPartSlots> drawOrder{};
    };

    void Start(const model::CharacterModel& live);
    bool FrameStartsAt(std::int32_t animFrame) const;
    void PlayOne();
    bool PoseAt(std::int32_t tick, const TickStart& start, const model::ViewState& view, OnionPose& pose);

    bool started_ = false;
    bool ended_ = false;  // the copy stopped on an error, which the engine reports when it gets there
    bool byScanLines_ = false;
    std::int32_t anim_ = 0;
    std::int32_t lastShown_ = 0;
    std::int32_t keptEach_ = 0;
    model::CharacterModel copy_;     // plays the animation ahead
    model::CharacterPose scratch_;   // poses one tick from a kept start, on the copy's definition
    model::ViewState copyView_;
    EngineState copyState_;
    model::ErrorReport quietReport_;  // reports of the copies; the engine makes its own
    std::map<std::int32_t, TickStart> starts_;  // by the AnimFrame its frame is shown on

    std::vector<OnionPose> poses_;
    std::vector<std::int32_t> posedTicks_;
    std::uint32_t posedAngleBits_ = 0;
    std::int32_t posedZoom_ = 0;
};

}  // namespace tev::anim

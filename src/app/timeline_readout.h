#pragma once

#include "anim/engine_state.h"
#include "model/animation_cycle.h"
#include "model/character_model.h"
#include "render/picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tev::app {

// The tick whose pose the engine shows: the pose pass that ran with AnimFrame - 1 (tick 0 before the
// first pass of an animation).
std::int64_t ShownTick(const model::CharacterModel& model);

// What the line over the foot of the preview says: the tick shown within the animation's cycle, a
// bar over the cycle with a mark where each scan entry fires, and the key in force for one part.
struct TimelineReadout {
    // A scan entry's place on the bar, and whether its frame was written (its done flag).
    struct Mark {
        std::int64_t position = 0;
        bool done = false;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    std::string tick;           // "tick 17 / 40", "tick 17" (no cycle), "no animation"
    std::string tickShort;      // the same where room is short: "17/40", "17", "-"
    std::int64_t span = 0;      // the bar's length in ticks: the cycle's lead and its ticks; 0: no bar
    std::int64_t lead = 0;      // where the repeating part of the bar begins
    std::int64_t position = 0;  // the tick shown, placed on the bar
    std::vector<Mark> marks;
    std::string part;           // "arm: key 3 of 5, 4 of 6 ticks left"; empty for no part
    std::string partShort;      // the same where room is short: "arm 3/5, 4 left"

    friend bool operator==(const TimelineReadout&, const TimelineReadout&) = default;
};

// The readout of the model as the engine shows it, for part `part` (1 to PartCount; 0: none). The
// cycle is the current animation's (CycleOf); a capped cycle is no cycle: the tick is then shown
// alone, without a bar. The scan marks show which entries `scan` has seen fire.
TimelineReadout ReadTimeline(const model::CharacterModel& model, const anim::ScanState& scan,
                             const model::AnimationCycle& cycle, int part);

// Draws the readout into `surface` along the row from (0, top), `width` wide and `height` tall, in
// `ink` outlined with `halo` (so that it reads over the character as over the background), over
// whatever is there: the tick on the left, the part's key on the right, both in their short forms
// when the long ones do not fit, and the bar between them when there is room for it. The surface's
// font draws the text.
void DrawTimeline(render::Picture& surface, int top, int width, int height, const TimelineReadout& readout,
                  render::Color ink, render::Color halo);

}  // namespace tev::app

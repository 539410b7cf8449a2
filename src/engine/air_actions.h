#pragma once

#include "engine/engine.h"
#include "formats/air_writer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace tev::engine {

// Collects, from the frames the automatic scan writes, what an animation file needs: for each
// animation with a scan number the sprites in the order they were written, the frame count at which
// each was written, and the period of the scan entry that wrote the first.
class ActionRecorder {
public:
    // Called with each frame the output step wrote (or named, in a dry run) while `engine` plays.
    void Record(const Engine& engine, const render::FrameOutput& frame);

    // One action per recorded animation: number = its scan number, elements lasting up to the next
    // frame and the last up to the first frame of the next period, so that the action loops in step
    // with the preview.
    std::vector<formats::AirAction> Actions(const model::CharacterModel& model) const;

    bool Recorded(std::int32_t anim) const { return animations_.contains(anim); }

private:
    struct Written {
        std::int32_t group;
        std::int32_t image;
        std::int64_t frame;
    };
    struct Animation {
        std::int64_t period = 0;
        std::vector<Written> frames;
    };
    std::map<std::int32_t, Animation> animations_;
};

// The animations that make actions: those with scan lines and a scan number above 0.
bool MakesAction(const model::CharacterModel& model, std::int32_t anim);

// Plays, without writing, each animation of the loaded character that makes an action as the
// export plays it, and returns the actions. Animations that make an action but write no frame are
// named to `unwritten`. `stop` is asked before every tick, as ScanAnimation asks it; when it says so,
// the result is empty.
std::vector<formats::AirAction> ScanActions(Engine& engine, const std::function<void(std::int32_t anim)>& unwritten,
                                            const std::function<bool()>& stop = {});

}  // namespace tev::engine

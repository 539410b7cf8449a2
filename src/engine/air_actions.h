#pragma once

#include "engine/character_build.h"
#include "engine/engine.h"
#include "formats/air_writer.h"
#include "formats/sff_writer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tev::engine {

// Collects, from the frames the automatic scan writes, what an animation file needs: for each
// animation with a scan number the sprites in the order they were written, the frame count at which
// each was written and where its parts set pixels (for the collision boxes).
class ActionRecorder {
public:
    // Actions numbered, looped and boxed as `build` says; it must outlive the recorder.
    explicit ActionRecorder(const CharacterBuild& build = DefaultBuild()) : build_(&build) {}

    // Called with each frame the output step wrote (or named, in a dry run) while `engine` plays.
    void Record(const Engine& engine, const render::FrameOutput& frame);

    // One action per recorded animation. Its elements last up to the next frame, and the last up to
    // the first frame of the next round of the scan: the least common multiple of its entries'
    // periods (so that the action loops in step with the preview), or the longest period where that
    // would exceed kLongestLoop ticks. Raises error 321 naming the build file's line for a loop start
    // or an attack outside the action's elements, and error 457 for a sprite group above 65535.
    std::vector<formats::AirAction> Actions(const model::CharacterModel& model) const;

    bool Recorded(std::int32_t anim) const { return animations_.contains(anim); }

    // A loop longer than this many preview ticks (150 s) is cut to the longest entry's period.
    static constexpr std::int64_t kLongestLoop = 10000;

    static const CharacterBuild& DefaultBuild();

private:
    struct Written {
        std::int32_t image;
        std::int64_t frame;
        std::vector<render::PartFootprint> footprints;
        std::int32_t axisX;
        std::int32_t axisY;
    };
    struct Animation {
        std::int64_t period = 0;
        std::vector<Written> frames;
    };
    const CharacterBuild* build_;
    std::map<std::int32_t, Animation> animations_;
};

// The loop of an animation's scan, in preview ticks: the least common multiple of the periods of
// its entries that can fire, or the longest of them when that multiple exceeds `longest`; 0 for
// none. `capped` tells which.
std::int64_t ScanLoop(const model::AnimSetType& set, std::int64_t longest, bool* capped = nullptr);


// A character's actions as the export makes them, with the sprite of every element, kept in memory.
struct PlayedActions {
    std::vector<formats::AirAction> actions;
    // The sprites by group and image number.
    std::map<std::pair<std::int32_t, std::int32_t>, formats::SpriteFrame> sprites;
    const formats::SpriteFrame* Sprite(const formats::AirElement& element) const {
        const auto found = sprites.find({element.group, element.image});
        return found == sprites.end() ? nullptr : &found->second;
    }
};

// Plays the animations of `animations` that make an action (empty: every one), in that order, as the
// export plays them, writing nothing: each frame is composed and matched to the engine's colour mode
// in memory (256 colours give sprites). Otherwise as ScanActions.
PlayedActions PlayActions(Engine& engine, const std::vector<std::int32_t>& animations,
                          const std::function<void(std::int32_t anim)>& unwritten, const std::function<bool()>& stop = {},
                          const CharacterBuild& build = ActionRecorder::DefaultBuild());

// Plays, without writing, each animation of the loaded character that makes an action as the
// export plays it, and returns the actions. Animations that make an action but write no frame are
// named to `unwritten`. `stop` is asked before every tick, as ScanAnimation asks it; when it says so,
// the result is empty.
std::vector<formats::AirAction> ScanActions(Engine& engine, const std::function<void(std::int32_t anim)>& unwritten,
                                            const std::function<bool()>& stop = {},
                                            const CharacterBuild& build = ActionRecorder::DefaultBuild());

}  // namespace tev::engine

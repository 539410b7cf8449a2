#pragma once

#include "formats/air_writer.h"
#include "formats/build_file.h"
#include "model/character_model.h"
#include "render/compositor.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tev::engine {

// The animations that make actions: those with scan lines and a scan number above 0.
bool MakesAction(const model::CharacterModel& model, std::int32_t anim);

// Part numbers whose footprints make one box together.
using PartGroup = std::vector<std::int32_t>;

// What becomes of one animation in the animation file.
struct ActionPlan {
    std::int64_t number = 0;  // the action's number, and the sprite group of its frames in the archive
    std::size_t loopStart = 0;
    std::int32_t loopStartLine = 0;
    bool hold = false;
    formats::HurtSetting::Kind hurtKind = formats::HurtSetting::Kind::Auto;
    std::vector<PartGroup> hurtGroups;
    std::int32_t hurtBoxes = 3;
    struct Attack {
        std::vector<PartGroup> groups;
        std::int32_t first = 0;
        std::int32_t last = 0;
        std::int32_t line = 0;
    };
    std::vector<Attack> attacks;
};

// A character's build file resolved against its definition: every name checked and turned into a
// number. Without a build file every action is numbered by its scan number, loops from its first
// element and has automatic hurt boxes.
class CharacterBuild {
public:
    CharacterBuild() = default;

    // Raises error 321 naming the file and line for a section that names no animation or a part
    // name that names no part, and error 457 for two animations that make the same action or whose
    // frames the list cannot tell apart, and for an action beyond the archive's sprite groups.
    static CharacterBuild Resolve(const formats::BuildFile& file, const model::CharacterModel& model);

    bool FromFile() const { return !shown_.empty(); }
    const std::string& shown() const { return shown_; }

    // The plan of animation `anim`.
    ActionPlan Plan(const model::CharacterModel& model, std::int32_t anim) const;

    // The archive's sprite group for a group of the sprite list (a scan number): the action of the
    // animation with that scan number; unchanged when no animation renumbers it.
    std::int32_t SpriteGroup(std::int32_t listGroup) const;

private:
    std::string shown_;
    formats::HurtSetting::Kind hurtKind_ = formats::HurtSetting::Kind::Auto;
    std::vector<PartGroup> hurtGroups_;
    std::int32_t hurtBoxes_ = 3;
    std::map<std::int32_t, ActionPlan> plans_;          // by animation, the ones the file names
    std::map<std::int32_t, std::int32_t> spriteGroups_;  // scan number -> sprite group, where they differ
};

// The build file of the definition `definition` in the chars folder of `appFolder` (the
// definition's name with ".mugen" in place of its extension), and its name in messages.
struct BuildFileLocation {
    std::filesystem::path path;
    std::string shown;
};
BuildFileLocation BuildFileOf(const std::filesystem::path& appFolder, const std::string& definition);

// Reads and resolves `path` for the loaded character; a missing file gives the build without one
// unless `required` (a file the user named), when it is error 53. `shown` names it in messages.
CharacterBuild LoadCharacterBuild(const std::filesystem::path& path, const std::string& shown, bool required,
                                  const model::CharacterModel& model);

// The boxes of one element: the footprints of the frame's drawn parts on its canvas, relative to
// the axis at (axisX, axisY) on that canvas, grouped as the plan says. Auto hurt boxes leave out
// the animation's axis parts.
struct ElementBoxes {
    std::vector<formats::ClsnBox> hurt;
    std::vector<formats::ClsnBox> attack;
};
ElementBoxes BoxesOf(const ActionPlan& plan, const model::CharacterModel& model, std::int32_t anim,
                     std::size_t element, std::span<const render::PartFootprint> footprints, std::int32_t axisX,
                     std::int32_t axisY);

// How many ticks an animation may need until each of its entries that can fire has fired (at most
// kMaxTicksPerAnimation): entries fire on frames 0, 1, 2... at the latest one period after the
// frame they start from, and at most one entry fires per frame, so colliding entries may wait one
// period each.
inline constexpr std::int64_t kMaxTicksPerAnimation = 100000;
std::int64_t ScanTickBound(const model::AnimSetType& set);

// Raises error 321 naming the build file `shown` and the line when the plan's loop start or an
// attack names an element beyond the `count` elements of the animation `name`.
void CheckElements(const ActionPlan& plan, const std::string& shown, const std::string& name, std::size_t count);

// The frame counts (AnimFrame once the tick has run, as the output step sees it) at which the scan
// of `set` writes its frames when the animation is played from its start, in the order written:
// on each frame the lowest-indexed entry whose position matches and that has not fired yet fires.
// Looks at most `bound` frames ahead.
std::vector<std::int64_t> ScanFiringFrames(const model::AnimSetType& set, std::int64_t bound);

// A loop of `loop` frames taken as many times as frames written from `first` to `last` need, so
// that no element lasts less than nothing.
std::int64_t LoopCovering(std::int64_t loop, std::int64_t first, std::int64_t last);

// The element shown at AnimFrame `frame`, for elements written at `firing` and an action that loops
// every `loop` frames from the first: the last one written at or before it.
std::size_t ElementAt(std::span<const std::int64_t> firing, std::int64_t loop, std::int64_t frame);

}  // namespace tev::engine

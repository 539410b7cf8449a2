/*
 * Turns the engine's scan playback into animation-file actions. PlayRecorded installs a frame hook
 * that feeds every output frame to an ActionRecorder and plays each animation that makes an action
 * through ScanAnimation. It then asks the recorder for actions numbered, looped and boxed as the
 * CharacterBuild says. ScanActions plays in a dry run, while PlayActions keeps frames in memory
 * and gathers their sprites under the archive's groups.
 */
#include "engine/air_actions.h"

#include "base/error.h"

#include <charconv>
#include <cstdlib>
#include <numeric>

namespace tev::engine {

namespace {

// Text that does not start with a number leaves the value at 0.
std::int32_t Number(const std::string& text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

const CharacterBuild& ActionRecorder::DefaultBuild() {
    // A function-local static lives to the end of the program, so it outlives any recorder that
    // defaults to it.
    static const CharacterBuild none;
    return none;
}

// Entries that cannot fire are skipped: to at 0 or below, equal ends, or |at| not below the
// period. Periods 4 and 6 give 12. Periods 300 and 7001 give 2100300, which is above 10000, so the
// result is 7001. Once over, the multiple stops growing but the widest period is still tracked.
std::int64_t ScanLoop(const model::AnimSetType& set, std::int64_t longest, bool* capped) {
    std::int64_t loop = 0;
    std::int64_t widest = 0;
    bool over = false;
    for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
        const model::ScanType& e = set.scan[i];
        const std::int64_t period = std::llabs(std::int64_t{e.to} - e.from);
        if (e.to <= 0 || period == 0 || std::llabs(std::int64_t{e.at}) >= period) continue;
        widest = std::max(widest, period);
        if (over) continue;
        loop = loop == 0 ? period : std::lcm(loop, period);
        over = loop > longest;
    }
    if (capped != nullptr) *capped = over;
    return over ? widest : loop;
}

void ActionRecorder::Record(const Engine& engine, const render::FrameOutput& frame) {
    const auto& model = engine.model();
    const std::int32_t a = model.CurrentAnim;
    // Frames without a third list field, and frames of an animation that makes no action, are not
    // recorded. The third field is read as the image number.
    if (frame.listEntry.size() < 3 || !MakesAction(model, a)) return;
    Animation& animation = animations_[a];
    // The period is computed once, when an animation's first frame arrives. A frame is pushed
    // right after the entry is created, so no recorded animation has an empty frame list and
    // front() and back() below exist.
    if (animation.frames.empty()) {
        animation.period = ScanLoop(model.AnimSet[static_cast<std::size_t>(a)], kLongestLoop);
    }
    animation.frames.push_back(
        {Number(frame.listEntry[2]), model.AnimFrame, frame.footprints, frame.axisCanvasX, frame.axisCanvasY});
}

std::vector<formats::AirAction> ActionRecorder::Actions(const model::CharacterModel& model) const {
    std::vector<formats::AirAction> actions;
    for (const auto& [a, animation] : animations_) {
        const ActionPlan plan = build_->Plan(model, a);
        const std::string& name = model.Anim[static_cast<std::size_t>(a)].name;
        if (plan.number > 65535) {
            throw Error(kErrDuplicateKey, "animation \"" + name + "\" makes action " + std::to_string(plan.number) +
                                              ", whose frames would be sprite group " + std::to_string(plan.number) +
                                              "; a sprite archive holds groups 0 to 65535 only");
        }
        const std::size_t count = animation.frames.size();
        CheckElements(plan, build_->shown(), name, count);

        std::vector<std::int64_t> at;
        for (const Written& w : animation.frames) at.push_back(w.frame);
        // LoopCovering widens the loop to a multiple longer than the span from the first to the
        // last recorded frame. For example, 12 over frames 1 to 30 becomes 36.
        const std::vector<std::int64_t> durations =
            formats::FrameDurations(at, LoopCovering(animation.period, at.front(), at.back()));
        formats::AirAction action;
        action.number = plan.number;
        action.name = name;
        action.loopStart = plan.loopStart;
        for (std::size_t i = 0; i < count; ++i) {
            const Written& w = animation.frames[i];
            ElementBoxes boxes = BoxesOf(plan, model, a, i, w.footprints, w.axisX, w.axisY);
            action.elements.push_back({static_cast<std::int32_t>(plan.number), w.image, formats::EngineTicks(durations[i]),
                                       std::move(boxes.hurt), std::move(boxes.attack)});
        }
        // A held action's last element gets -1 ticks instead of its measured duration.
        if (plan.hold) action.elements.back().ticks = -1;
        actions.push_back(std::move(action));
    }
    return actions;
}

namespace {

// Plays the animations of `animations` that make an action (empty: every one) with frames going to
// `sink`, handing each frame to `frameDone` after the recorder; the actions, or none when stopped.
std::vector<formats::AirAction> PlayRecorded(Engine& engine, Engine::FrameSink sink,
                                             const std::vector<std::int32_t>& animations,
                                             const std::function<void(std::int32_t anim)>& unwritten,
                                             const std::function<bool()>& stop, const CharacterBuild& build,
                                             const std::function<void(const render::FrameOutput&)>& frameDone) {
    ActionRecorder recorder(build);
    engine.SetFrameSink(sink);
    engine.SetPaused(false);
    engine.onFrameOutput = [&](const render::FrameOutput& frame) {
        recorder.Record(engine, frame);
        if (frameDone) frameDone(frame);
    };
    // With no animations named, every animation index is tried in order; those that make no action
    // are skipped below.
    std::vector<std::int32_t> order = animations;
    if (order.empty()) {
        for (std::size_t a = 0; a < engine.model().AnimSet.size(); ++a) order.push_back(static_cast<std::int32_t>(a));
    }
    for (const std::int32_t anim : order) {
        if (!MakesAction(engine.model(), anim)) continue;
        // Without a stop function, the scan is given one that never stops.
        if (!engine.ScanAnimation(anim, stop ? stop : [] { return false; })) {
            // A scan cut short would give actions that lack frames: a stopped scan gives none.
            engine.onFrameOutput = nullptr;
            return {};
        }
        // Animations that make an action yet gave the recorder no frame are reported.
        if (!recorder.Recorded(anim) && unwritten) unwritten(anim);
    }
    // The hook refers to the recorder and other locals by reference, so it is cleared before they
    // go, on the stopped path as well.
    engine.onFrameOutput = nullptr;
    return recorder.Actions(engine.model());
}

}  // namespace

std::vector<formats::AirAction> ScanActions(Engine& engine, const std::function<void(std::int32_t anim)>& unwritten,
                                            const std::function<bool()>& stop, const CharacterBuild& build) {
    return PlayRecorded(engine, Engine::FrameSink::DryRun, {}, unwritten, stop, build, {});
}

PlayedActions PlayActions(Engine& engine, const std::vector<std::int32_t>& animations,
                          const std::function<void(std::int32_t anim)>& unwritten, const std::function<bool()>& stop,
                          const CharacterBuild& build) {
    PlayedActions played;
    played.actions = PlayRecorded(engine, Engine::FrameSink::Memory, animations, unwritten, stop, build,
                                  [&](const render::FrameOutput& frame) {
                                      // Stored under the group the archive gives it, which the elements name.
                                      if (!frame.sprite) return;
                                      formats::SpriteFrame sprite = *frame.sprite;
                                      sprite.group = build.SpriteGroup(sprite.group);
                                      played.sprites[{sprite.group, sprite.image}] = std::move(sprite);
                                  });
    // Sprites are dropped when no action came back, as after a stop, so the result never holds
    // sprites without actions.
    if (played.actions.empty()) played.sprites.clear();
    return played;
}

}  // namespace tev::engine

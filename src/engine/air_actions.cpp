#include "engine/air_actions.h"

#include <charconv>
#include <cstdlib>

namespace tev::engine {

namespace {

std::int32_t Number(const std::string& text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

bool MakesAction(const model::CharacterModel& model, std::int32_t anim) {
    if (anim < 0 || static_cast<std::size_t>(anim) >= model.AnimSet.size()) return false;
    const auto& set = model.AnimSet[static_cast<std::size_t>(anim)];
    return set.scanCount >= 1 && set.scanNum >= 1;
}

void ActionRecorder::Record(const Engine& engine, const render::FrameOutput& frame) {
    const auto& model = engine.model;
    const std::int32_t a = model.CurrentAnim;
    if (frame.listEntry.size() < 3 || !MakesAction(model, a)) return;
    const auto& set = model.AnimSet[static_cast<std::size_t>(a)];
    Animation& animation = animations_[a];
    if (animation.frames.empty() && static_cast<std::size_t>(a) < model.AnimScanPos.size()) {
        const auto entry = static_cast<std::size_t>(model.AnimScanPos[static_cast<std::size_t>(a)]);
        if (entry < model::ScanEntryCount(set)) {
            animation.period = std::llabs(std::int64_t{set.scan[entry].to} - set.scan[entry].from);
        }
    }
    animation.frames.push_back({Number(frame.listEntry[1]), Number(frame.listEntry[2]), model.AnimFrame});
}

std::vector<formats::AirAction> ActionRecorder::Actions(const model::CharacterModel& model) const {
    std::vector<formats::AirAction> actions;
    for (const auto& [a, animation] : animations_) {
        std::vector<std::int64_t> at;
        for (const Written& w : animation.frames) at.push_back(w.frame);
        const std::vector<std::int64_t> durations = formats::FrameDurations(at, animation.period);
        formats::AirAction action;
        action.number = model.AnimSet[static_cast<std::size_t>(a)].scanNum;
        action.name = model.Anim[static_cast<std::size_t>(a)].name;
        for (std::size_t i = 0; i < animation.frames.size(); ++i) {
            action.elements.push_back(
                {animation.frames[i].group, animation.frames[i].image, formats::EngineTicks(durations[i])});
        }
        actions.push_back(std::move(action));
    }
    return actions;
}

std::vector<formats::AirAction> ScanActions(Engine& engine, const std::function<void(std::int32_t anim)>& unwritten,
                                            const std::function<bool()>& stop) {
    ActionRecorder recorder;
    engine.SetWriting(false);
    engine.view.Paused = false;
    engine.onFrameOutput = [&](const render::FrameOutput& frame) { recorder.Record(engine, frame); };
    for (std::size_t a = 0; a < engine.model.AnimSet.size(); ++a) {
        const auto anim = static_cast<std::int32_t>(a);
        if (!MakesAction(engine.model, anim)) continue;
        if (!engine.ScanAnimation(anim, stop ? stop : [] { return false; })) {
            // A scan cut short would give actions that lack frames: a stopped scan gives none.
            engine.onFrameOutput = nullptr;
            return {};
        }
        if (!recorder.Recorded(anim) && unwritten) unwritten(anim);
    }
    engine.onFrameOutput = nullptr;
    return recorder.Actions(engine.model);
}

}  // namespace tev::engine

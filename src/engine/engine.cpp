#include "engine/engine.h"

#include "anim/auto_scan.h"
#include "anim/engine_hooks.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "anim/tick_loop.h"
#include "engine/air_actions.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "render/compositor.h"
#include "render/part_geometry.h"
#include "render/raster.h"

#include <algorithm>
#include <limits>

namespace tev::engine {


// What the animation steps reach outside the model: the front end's rotation slider and event
// pump, and the engine's sffmaker list.
class Engine::Hooks final : public anim::EngineHooks {
public:
    explicit Hooks(Engine& engine) : engine_(engine) {}

    void SetRotationSlider(std::int32_t value) override {
        if (engine_.frontEnd_ != nullptr) engine_.frontEnd_->SetRotationSlider(value);
    }
    void PumpEvents() override {
        if (engine_.frontEnd_ != nullptr) engine_.frontEnd_->PumpEvents();
    }
    bool ListOpen() const override { return engine_.list_.IsOpen(); }
    void WriteListLine(std::string_view line) override { engine_.WriteListEntry({std::string(line)}); }

private:
    Engine& engine_;
};

Engine::Engine(std::filesystem::path appFolder) : appFolder_(std::move(appFolder)), picFolder_(appFolder_ / "pic") {}

void Engine::SetupPreview(std::int32_t width, std::int32_t height, std::int32_t bgColor) {
    anim::SetPreviewSize(view, width, height);
    view.ScreenInfo.bgColor = bgColor;
    render::SetupPictures(render, view);
}

model::DefinitionInfo Engine::Load(const std::string& name, const LoadedHandler& loaded) {
    return LoadWith([&] { return model::ReadDefinition(model, view, report, appFolder_, name); },
                    [&] {
                        if (model.ResName.empty()) {
                            throw Error(kErrBadFileName, "Bad file name: chars/" + name +
                                                             " names no part image (its res line is missing or empty)");
                        }
                        return render::ReadPartImage(appFolder_, model.ResName);
                    },
                    loaded);
}

model::DefinitionInfo Engine::LoadFromMemory(std::string_view definition, const std::string& shown,
                                             formats::IndexedImage partImage, const LoadedHandler& loaded) {
    return LoadWith(
        [&] {
            return model::ReadDefinitionLines(model, view, report, SplitLines(DecodeText(definition).text), shown);
        },
        [&] { return std::move(partImage); }, loaded);
}

model::DefinitionInfo Engine::LoadWith(const std::function<model::DefinitionInfo()>& readDefinition,
                                       const std::function<formats::IndexedImage()>& readImage,
                                       const LoadedHandler& loaded) {
    view.EngineHalted = true;
    list_.Close();
    // The frame counters start again with the character, as the reader starts the model afresh.
    render.AnimOutCount.clear();
    anim.scanState.AnimScanPos.clear();
    const model::DefinitionInfo info = readDefinition();
    // The caches go also when the image fails to load: they belong to the previous character.
    render::DropCaches(render);
    render::SetPartImage(render, readImage());
    model::WarnOfRectangles(model, info.partLines, render.partImage.width, render.partImage.height, report);
    // The selected animation is kept across loads as it is, also beyond the new animation table: the
    // new character then shows its defined pose, and loading the earlier one again plays it again.
    anim::SelectAnim(model, anim, model.CurrentAnim);
    anim::ResetView(view);
    view.OutputRequested = false;
    view.AutoScan = false;
    // The scan starts as in a fresh engine, so that the new character's list and frames are those an
    // export of it writes: the animation the previous character was scanned in last would otherwise
    // put a separator into the new list before its first animation.
    anim.scanState = anim::ScanState();
    onion_.Reset();
    onionLayer_.Clear();
    build_ = CharacterBuild();
    elementsKnown_ = false;
    if (loaded) loaded(info);
    view.EngineHalted = false;
    return info;
}

void Engine::SelectAnim(std::int32_t index) {
    anim::SelectAnim(model, anim, index);
    onion_.Reset();
    elementsKnown_ = false;
}

void Engine::SetBuild(CharacterBuild build) {
    build_ = std::move(build);
    elementsKnown_ = false;
}

void Engine::DrawBoxes(const render::ComposedFrame& frame) {
    const std::int32_t a = model.HasCurrentAnim() ? model.CurrentAnim : -1;
    std::size_t element = 0;
    if (a >= 0) {
        const auto& set = model.AnimSet[static_cast<std::size_t>(a)];
        if (!elementsKnown_) {
            elementFrames_ = ScanFiringFrames(set, engine::ScanTickBound(set));
            elementLoop_ = elementFrames_.empty() ? 0
                                                  : LoopCovering(ScanLoop(set, ActionRecorder::kLongestLoop),
                                                                 elementFrames_.front(), elementFrames_.back());
            elementsKnown_ = true;
        }
        element = ElementAt(elementFrames_, elementLoop_, model.AnimFrame);
    }
    const std::vector<render::PartFootprint> footprints = render::FrameFootprints(render, frame);
    // In canvas coordinates (the axis at the canvas origin), moved to where the preview shows them.
    shownBoxes_ = BoxesOf(build_.Plan(model, a), model, a, element, footprints, 0, 0);
    const std::int32_t dx = view.ViewOffsetX - frame.originX;
    const std::int32_t dy = view.ViewOffsetY - frame.originY;
    const auto outline = [&](formats::ClsnBox& b, render::Color colour) {
        b = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
        render::FillBox(render.P0, b.left, b.top, b.right, b.top + 1, colour);
        render::FillBox(render.P0, b.left, b.bottom - 1, b.right, b.bottom, colour);
        render::FillBox(render.P0, b.left, b.top, b.left + 1, b.bottom, colour);
        render::FillBox(render.P0, b.right - 1, b.top, b.right, b.bottom, colour);
    };
    for (formats::ClsnBox& b : shownBoxes_.hurt) outline(b, kHurtBoxColour);
    for (formats::ClsnBox& b : shownBoxes_.attack) outline(b, kAttackBoxColour);
}

void Engine::SetOnionFrames(std::int32_t each) {
    onionFrames_ = std::max(each, 0);
    if (onionFrames_ == 0) {
        onion_.Reset();
        onionLayer_.Clear();
    }
}

const render::Picture* Engine::OnionUnderlay() {
    if (onion_.Update(model, view, onionFrames_)) ++onionPosesVersion_;
    const auto& poses = onion_.poses();
    if (poses.empty()) return nullptr;
    std::vector<render::OnionFrame> frames;
    frames.reserve(poses.size());
    for (const anim::OnionPose& pose : poses) frames.push_back({&pose.parts, &pose.drawOrder, pose.offset});
    return &onionLayer_.Compose(render, model, view, onionPosesVersion_, frames, onionFrames_);
}

void Engine::ResetView() { anim::ResetView(view); }

std::optional<render::FrameOutput> Engine::Tick() {
    std::optional<render::FrameOutput> output;
    anim::RunDueFrame(view, [&] { output = RunFrame(); });
    return output;
}

std::optional<render::FrameOutput> Engine::RunFrame() {
    Hooks hooks(*this);
    if (view.AutoScan) anim::AutoScanStep(model, view, anim.scanState, hooks);
    anim::PosePass(model, view, report, anim, hooks);
    // A dry run composes only the frames it names: no one sees the others, and a long scan of a
    // definition whose entries fire far apart costs its pose passes, not a picture per tick.
    if ((!writing_ || !previewShown_) && !view.OutputRequested) {
        previewStale_ = true;
        return std::nullopt;
    }
    previewStale_ = false;
    return DrawFrame();
}

void Engine::SetPreviewShown(bool shown) {
    const bool back = shown && !previewShown_;
    previewShown_ = shown;
    // A frame requested meanwhile is composed by the next tick, which also writes it.
    if (back && previewStale_ && writing_ && !view.OutputRequested && !view.EngineHalted) {
        previewStale_ = false;
        DrawFrame();
    }
}

void Engine::AdvancePose() {
    Hooks hooks(*this);
    anim::PosePass(model, view, report, anim, hooks);
}

namespace {

// The view a replay poses in: the view as it is, with the clock running and the view standing.
model::ViewState ReplayView(const model::ViewState& view) {
    model::ViewState played = view;
    played.Paused = false;
    played.ShowRotate = false;
    played.AutoScan = false;
    played.OutputRequested = false;
    return played;
}

}  // namespace

void Engine::ReplayTo(std::int32_t tick) {
    if (!model.HasCurrentAnim() || view.EngineHalted) return;
    anim::SelectAnim(model, anim, model.CurrentAnim);
    model::ViewState played = ReplayView(view);
    model::ErrorReport quiet;
    anim::EngineState state;
    anim::EngineHooks none;
    for (std::int32_t t = 0; t <= tick; ++t) anim::PosePass(model, played, quiet, state, none);
}

bool Engine::PlayedBounds(std::int64_t ticks, render::FrameBounds& bounds) const {
    // Only the pose is copied: the replay reads the definition and never writes it.
    model::CharacterPose copy = model;
    model::ViewState played = ReplayView(view);
    model::ErrorReport quiet;
    anim::EngineState state;
    const bool animated = model.HasCurrentAnim();
    anim::SelectAnim(model, copy, state, animated ? copy.CurrentAnim : -1);
    if (!animated) ticks = 1;
    bool found = false;
    for (std::int64_t t = 0; t < ticks; ++t) {
        // A tick that fails ends the frames counted; playing reports it when it gets there.
        try {
            // As the pose pass does, a halted engine poses nothing.
            if (!played.EngineHalted) anim::PoseParts(model, copy, played, quiet, state);
        } catch (const Error&) {
            break;
        }
        const int count = std::min<int>(model.PartCount, model::kMaxParts);
        for (int p = 1; p <= count; ++p) {
            const model::PartPose& part = copy.Pose[static_cast<std::size_t>(p)];
            if (part.layer < 1 || !part.visible || !part.placementValid) continue;
            const render::PartBox box = render::ComputePartBox(part);
            const std::int64_t left = std::int64_t{box.boxX} + part.posX;
            const std::int64_t top = std::int64_t{box.boxY} + part.posY;
            const auto clamp = [](std::int64_t v) {
                return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
            };
            const render::FrameBounds partBounds{clamp(left), clamp(top), clamp(left + box.boxW), clamp(top + box.boxH)};
            if (!found) {
                bounds = partBounds;
                found = true;
                continue;
            }
            bounds.minX = std::min(bounds.minX, partBounds.minX);
            bounds.minY = std::min(bounds.minY, partBounds.minY);
            bounds.maxX = std::max(bounds.maxX, partBounds.maxX);
            bounds.maxY = std::max(bounds.maxY, partBounds.maxY);
        }
    }
    return found;
}

std::optional<render::FrameOutput> Engine::DrawFrame() {
    const render::Picture* onion = onionFrames_ > 0 && !view.EngineHalted ? OnionUnderlay() : nullptr;
    const render::ComposedFrame frame = render::ComposeFrame(
        render, model, view, anim.scanState, list_.IsOpen() ? std::string_view(listCaption_) : std::string_view(), onion);
    if (frame.drawn && showBoxes_) {
        DrawBoxes(frame);
    } else {
        shownBoxes_ = {};
    }
    if (!frame.drawn || !view.OutputRequested) return std::nullopt;
    return RunOutputStep(frame);
}

render::FrameOutput Engine::RunOutputStep(const render::ComposedFrame& frame) {
    const render::OutputName name = render::NameOutputFrame(render, anim.scanState, model, view);
    render::MarkOutputFrame(render.P0, model, view, frame.bounds, name);
    if (frontEnd_ != nullptr) frontEnd_->PresentMarkedFrame(render.P0);
    // Halted while the file is written, so that nothing runs the engine should events be handled.
    view.EngineHalted = true;
    render::FrameOutput output = writing_ ? render::WriteOutputFrame(render, model, view, report, frame, name,
                                                                     picFolder_, *frameFormat_)
                                          : render::TrimOutputFrame(render, model, frame, name, *frameFormat_);
    if (!output.path.empty() || !writing_) ++framesWritten_;
    // The list names only frames that exist: a frame whose write failed gets no entry.
    if (list_.IsOpen() && !output.listEntry.empty() && !output.path.empty()) WriteListEntry(output.listEntry);
    view.OutputRequested = false;
    view.ScreenInfo.bitsPerPixel = displayBitsPerPixel_;
    view.EngineHalted = false;
    if (onFrameOutput) onFrameOutput(output);
    return output;
}

void Engine::WriteListEntry(const std::vector<std::string>& lines) {
    try {
        list_.WriteLines(lines);
    } catch (const Error& e) {
        // A failed write has closed the list already; a line the list cannot hold leaves it open.
        report.Show(e.number(), e.description(), "");
    }
}


std::int64_t Engine::ScanTickBound(std::int32_t a) const {
    return engine::ScanTickBound(model.AnimSet[static_cast<std::size_t>(a)]);
}

bool Engine::ScanAnimation(std::int32_t a, const std::function<bool()>& stop) {
    SelectAnim(a);
    view.AutoScan = true;
    const std::int64_t bound = ScanTickBound(a);
    bool wrote = false;
    for (std::int64_t tick = 0; tick < bound; ++tick) {
        if (stop()) return false;
        wrote = Tick().has_value();
        // The scan step takes up the animation's entries on its first tick, so a check before it
        // would see the previous animation's.
        if (anim::ScanEntriesLeft(anim.scanState) == 0) break;
    }
    // Without that one more tick the scan step's mark "an entry fired on this frame" would still
    // stand and hold back an entry at frame 0 of the next animation by a whole period.
    const std::size_t entries = model::ScanEntryCount(model.AnimSet[static_cast<std::size_t>(a)]);
    for (std::size_t extra = 0; wrote && extra <= entries; ++extra) {
        if (stop()) return false;
        wrote = Tick().has_value();
    }
    return true;
}

bool Engine::SwitchListOn(formats::SffList::Placement placement) {
    return render::SwitchListOn(list_, model, picFolder_, report, placement);
}

void Engine::CommitList() {
    try {
        list_.Commit();
    } catch (const Error& e) {
        report.Show(e.number(), e.description(), "");
    }
}

}  // namespace tev::engine

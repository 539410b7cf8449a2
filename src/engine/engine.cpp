#include "engine/engine.h"

#include "anim/auto_scan.h"
#include "anim/engine_hooks.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "anim/tick_loop.h"
#include "model/preparation.h"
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
    anim::SetPreviewSize(view_, width, height);
    view_.ScreenInfo.bgColor = bgColor;
    render::SetupPictures(render_, view_);
}

model::DefinitionInfo Engine::Load(const std::string& name, const LoadedHandler& loaded) {
    return LoadWith([&] { return model::ReadDefinition(model_, view_, report_, appFolder_, name); },
                    [&] {
                        if (model_.ResName.empty()) {
                            throw Error(kErrBadFileName, "Bad file name: chars/" + name +
                                                             " names no part image (its res line is missing or empty)");
                        }
                        return render::ReadPartImage(appFolder_, model_.ResName);
                    },
                    loaded);
}

model::DefinitionInfo Engine::LoadFromMemory(std::string_view definition, const std::string& shown,
                                             formats::IndexedImage partImage, const LoadedHandler& loaded) {
    return LoadWith(
        [&] {
            return model::ReadDefinitionLines(model_, view_, report_, SplitLines(DecodeText(definition).text), shown);
        },
        [&] { return std::move(partImage); }, loaded);
}

model::DefinitionInfo Engine::LoadWith(const std::function<model::DefinitionInfo()>& readDefinition,
                                       const std::function<formats::IndexedImage()>& readImage,
                                       const LoadedHandler& loaded) {
    view_.EngineHalted = true;
    list_.Close();
    // The frame counters and the scan marks start again with the character, as the reader starts
    // the model afresh.
    render_.AnimOutCount.clear();
    anim_.scanState.AnimScanPos.clear();
    anim_.scanState.entryDone.clear();
    const model::DefinitionInfo info = readDefinition();
    definedOffset_ = info.definedOffset;
    // The caches go also when the image fails to load: they belong to the previous character.
    render::DropCaches(render_);
    render::SetPartImage(render_, readImage());
    model::WarnOfRectangles(model_, info.partLines, render_.partImage.width, render_.partImage.height, report_);
    // The selected animation is kept across loads as it is, also beyond the new animation table: the
    // new character then shows its defined pose, and loading the earlier one again plays it again.
    anim::SelectAnim(model_, anim_, model_.CurrentAnim);
    anim::ResetView(view_);
    view_.OutputRequested = false;
    view_.AutoScan = false;
    // The scan starts as in a fresh engine, so that the new character's list and frames are those an
    // export of it writes: the animation the previous character was scanned in last would otherwise
    // put a separator into the new list before its first animation.
    anim_.scanState = anim::ScanState();
    onion_.Reset();
    onionLayer_.Clear();
    build_ = CharacterBuild();
    elementsKnown_ = false;
    if (loaded) loaded(info);
    view_.EngineHalted = false;
    return info;
}

namespace {

std::size_t CheckedPart(const model::CharacterDefinition& model, std::int32_t part) {
    if (part < 1 || part > std::min<std::int32_t>(model.PartCount, model::kMaxParts)) {
        throw IndexError("part " + std::to_string(part) + " of " + std::to_string(model.PartCount));
    }
    return static_cast<std::size_t>(part);
}

}  // namespace

model::PartRig Engine::PartRigOf(std::int32_t part) const {
    const std::size_t p = CheckedPart(model_, part);
    const model::PartType& defined = model_.Part[p];
    model::PartRig rig;
    rig.rect = {defined.rectXDef, defined.rectYDef, defined.rectWDef, defined.rectHDef};
    rig.center = {defined.centerXDef, defined.centerYDef};
    rig.pos = definedOffset_[p];
    rig.angle = defined.posA;
    rig.scale = {defined.scaleXDef, defined.scaleYDef};
    rig.layer = defined.layerDef;
    return rig;
}

void Engine::SetPartRig(std::int32_t part, const model::PartRig& rig) {
    const std::size_t p = CheckedPart(model_, part);
    model::PartType& defined = model_.Part[p];
    model::PartPose& posed = model_.Pose[p];
    // What the pose shows from the definition follows it; a value a key of the animation put there
    // stays until the key's next tick sets it again.
    const bool definedRect = posed.rectX == defined.rectXDef && posed.rectY == defined.rectYDef &&
                             posed.rectW == defined.rectWDef && posed.rectH == defined.rectHDef;
    const bool definedLayer = posed.layer == defined.layerDef;
    defined.rectXDef = rig.rect[0];
    defined.rectYDef = rig.rect[1];
    defined.rectWDef = rig.rect[2];
    defined.rectHDef = rig.rect[3];
    defined.centerXDef = rig.center[0];
    defined.centerYDef = rig.center[1];
    defined.posA = rig.angle;
    defined.scaleXDef = rig.scale[0];
    defined.scaleYDef = rig.scale[1];
    defined.layerDef = rig.layer;
    definedOffset_[p] = rig.pos;
    model::DerivePolarOffset(defined, rig.pos[0], rig.pos[1]);
    // Keys never set the pivot: it is the defined one whatever plays.
    posed.centerX = rig.center[0];
    posed.centerY = rig.center[1];
    if (definedRect) {
        posed.rectX = rig.rect[0];
        posed.rectY = rig.rect[1];
        posed.rectW = rig.rect[2];
        posed.rectH = rig.rect[3];
    }
    if (definedLayer && posed.layer != rig.layer) {
        posed.layer = rig.layer;
        model::SortDrawOrder(model_, model_);
    }
    render_.caches[p].valid = false;
    // The onion skin's poses were played with the old values.
    onion_.Reset();
}

void Engine::SelectAnim(std::int32_t index) {
    anim::SelectAnim(model_, anim_, index);
    onion_.Reset();
    elementsKnown_ = false;
}

void Engine::SetBuild(CharacterBuild build) {
    build_ = std::move(build);
    elementsKnown_ = false;
}

void Engine::DrawBoxes(const render::ComposedFrame& frame) {
    const std::int32_t a = model_.HasCurrentAnim() ? model_.CurrentAnim : -1;
    std::size_t element = 0;
    if (a >= 0) {
        const auto& set = model_.AnimSet[static_cast<std::size_t>(a)];
        if (!elementsKnown_) {
            elementFrames_ = ScanFiringFrames(set, engine::ScanTickBound(set));
            elementLoop_ = elementFrames_.empty() ? 0
                                                  : LoopCovering(ScanLoop(set, ActionRecorder::kLongestLoop),
                                                                 elementFrames_.front(), elementFrames_.back());
            elementsKnown_ = true;
        }
        element = ElementAt(elementFrames_, elementLoop_, model_.AnimFrame);
    }
    const std::vector<render::PartFootprint> footprints = render::FrameFootprints(render_, frame);
    // In canvas coordinates (the axis at the canvas origin), moved to where the preview shows them.
    shownBoxes_ = BoxesOf(build_.Plan(model_, a), model_, a, element, footprints, 0, 0);
    const std::int32_t dx = view_.ViewOffsetX - frame.originX;
    const std::int32_t dy = view_.ViewOffsetY - frame.originY;
    const auto outline = [&](formats::ClsnBox& b, render::Color colour) {
        b = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
        render::FillBox(render_.P0, b.left, b.top, b.right, b.top + 1, colour);
        render::FillBox(render_.P0, b.left, b.bottom - 1, b.right, b.bottom, colour);
        render::FillBox(render_.P0, b.left, b.top, b.left + 1, b.bottom, colour);
        render::FillBox(render_.P0, b.right - 1, b.top, b.right, b.bottom, colour);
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
    if (onion_.Update(model_, view_, onionFrames_)) ++onionPosesVersion_;
    const auto& poses = onion_.poses();
    if (poses.empty()) return nullptr;
    std::vector<render::OnionFrame> frames;
    frames.reserve(poses.size());
    for (const anim::OnionPose& pose : poses) frames.push_back({&pose.parts, &pose.drawOrder, pose.offset});
    return &onionLayer_.Compose(render_, model_, view_, onionPosesVersion_, frames, onionFrames_);
}

void Engine::ResetView() { anim::ResetView(view_); }

void Engine::RequestStep() {
    if (!view_.Paused) return;
    view_.Paused = false;
    view_.StepPending = true;
}

void Engine::SetBackground(std::int32_t bgColor) {
    view_.ScreenInfo.bgColor = bgColor;
    render_.P0.textColor = static_cast<render::Color>(0xFFFFFF - bgColor);
}

void Engine::SetPartShown(std::int32_t part, bool shown) {
    if (part < 1 || part > model::kMaxParts) return;
    model_.Pose[static_cast<std::size_t>(part)].visible = shown;
}

void Engine::HighlightPart(std::int32_t part, std::int32_t frames) {
    if (part < 1 || part > model::kMaxParts) return;
    model_.Pose[static_cast<std::size_t>(part)].highlight = frames;
}

anim::TickLoop Engine::MakeTickLoop(anim::TickLoopCalls calls) { return anim::TickLoop(view_, report_, std::move(calls)); }

void Engine::DropPictureCaches() { render::DropCaches(render_); }

std::optional<render::FrameOutput> Engine::Tick() {
    std::optional<render::FrameOutput> output;
    anim::RunDueFrame(view_, [&] { output = RunFrame(); });
    return output;
}

std::optional<render::FrameOutput> Engine::RunFrame() {
    Hooks hooks(*this);
    if (view_.AutoScan) anim::AutoScanStep(model_, view_, anim_.scanState, hooks);
    anim::PosePass(model_, view_, report_, anim_, hooks);
    // A dry run composes only the frames it names: no one sees the others, and a long scan of a
    // definition whose entries fire far apart costs its pose passes, not a picture per tick.
    if ((sink_ != FrameSink::Files || !previewShown_) && !view_.OutputRequested) {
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
    if (back && previewStale_ && sink_ == FrameSink::Files && !view_.OutputRequested && !view_.EngineHalted) {
        previewStale_ = false;
        DrawFrame();
    }
}

void Engine::AdvancePose() {
    Hooks hooks(*this);
    anim::PosePass(model_, view_, report_, anim_, hooks);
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
    if (!model_.HasCurrentAnim() || view_.EngineHalted) return;
    anim::SelectAnim(model_, anim_, model_.CurrentAnim);
    model::ViewState played = ReplayView(view_);
    model::ErrorReport quiet;
    anim::EngineState state;
    anim::EngineHooks none;
    for (std::int32_t t = 0; t <= tick; ++t) anim::PosePass(model_, played, quiet, state, none);
}

bool Engine::PlayedBounds(std::int64_t ticks, render::FrameBounds& bounds) const {
    // Only the pose is copied: the replay reads the definition and never writes it.
    model::CharacterPose copy = model_;
    model::ViewState played = ReplayView(view_);
    model::ErrorReport quiet;
    anim::EngineState state;
    const bool animated = model_.HasCurrentAnim();
    anim::SelectAnim(model_, copy, state, animated ? copy.CurrentAnim : -1);
    if (!animated) ticks = 1;
    bool found = false;
    for (std::int64_t t = 0; t < ticks; ++t) {
        // A tick that fails ends the frames counted; playing reports it when it gets there.
        try {
            // As the pose pass does, a halted engine poses nothing.
            if (!played.EngineHalted) anim::PoseParts(model_, copy, played, quiet, state);
        } catch (const Error&) {
            break;
        }
        const int count = std::min<int>(model_.PartCount, model::kMaxParts);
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
    const render::Picture* onion = onionFrames_ > 0 && !view_.EngineHalted ? OnionUnderlay() : nullptr;
    const render::ComposedFrame frame = render::ComposeFrame(
        render_, model_, view_, anim_.scanState, list_.IsOpen() ? std::string_view(listCaption_) : std::string_view(),
        onion);
    if (frame.drawn && showBoxes_) {
        DrawBoxes(frame);
    } else {
        shownBoxes_ = {};
    }
    if (!frame.drawn || !view_.OutputRequested) return std::nullopt;
    return RunOutputStep(frame);
}

render::FrameOutput Engine::RunOutputStep(const render::ComposedFrame& frame) {
    const render::OutputName name = render::NameOutputFrame(render_, anim_.scanState, model_, view_);
    render::MarkOutputFrame(render_.P0, model_, view_, frame.bounds, name);
    if (frontEnd_ != nullptr) frontEnd_->PresentMarkedFrame(render_.P0);
    // Halted while the file is written, so that nothing runs the engine should events be handled.
    view_.EngineHalted = true;
    render::FrameOutput output;
    switch (sink_) {
        case FrameSink::Files:
            output = render::WriteOutputFrame(render_, model_, view_, report_, frame, name, picFolder_, *frameFormat_);
            break;
        case FrameSink::DryRun: output = render::TrimOutputFrame(render_, model_, frame, name, *frameFormat_); break;
        case FrameSink::Memory: output = render::KeepOutputFrame(render_, model_, view_, frame, name); break;
    }
    if (!output.path.empty() || sink_ != FrameSink::Files) ++framesWritten_;
    // The list names only frames that exist: a frame whose write failed gets no entry.
    if (list_.IsOpen() && !output.listEntry.empty() && !output.path.empty()) WriteListEntry(output.listEntry);
    view_.OutputRequested = false;
    view_.ScreenInfo.bitsPerPixel = displayBitsPerPixel_;
    view_.EngineHalted = false;
    if (onFrameOutput) onFrameOutput(output);
    return output;
}

void Engine::WriteListEntry(const std::vector<std::string>& lines) {
    try {
        list_.WriteLines(lines);
    } catch (const Error& e) {
        // A failed write has closed the list already; a line the list cannot hold leaves it open.
        report_.Show(e.number(), e.description(), "");
    }
}


std::int64_t Engine::ScanTickBound(std::int32_t a) const {
    return engine::ScanTickBound(model_.AnimSet[static_cast<std::size_t>(a)]);
}

bool Engine::ScanAnimation(std::int32_t a, const std::function<bool()>& stop) {
    SelectAnim(a);
    view_.AutoScan = true;
    const std::int64_t bound = ScanTickBound(a);
    bool wrote = false;
    for (std::int64_t tick = 0; tick < bound; ++tick) {
        if (stop()) return false;
        wrote = Tick().has_value();
        // The scan step takes up the animation's entries on its first tick, so a check before it
        // would see the previous animation's.
        if (anim::ScanEntriesLeft(anim_.scanState) == 0) break;
    }
    // Without that one more tick the scan step's mark "an entry fired on this frame" would still
    // stand and hold back an entry at frame 0 of the next animation by a whole period.
    const std::size_t entries = model::ScanEntryCount(model_.AnimSet[static_cast<std::size_t>(a)]);
    for (std::size_t extra = 0; wrote && extra <= entries; ++extra) {
        if (stop()) return false;
        wrote = Tick().has_value();
    }
    return true;
}

bool Engine::SwitchListOn(formats::SffList::Placement placement) {
    return render::SwitchListOn(list_, model_, picFolder_, report_, placement);
}

void Engine::CommitList() {
    try {
        list_.Commit();
    } catch (const Error& e) {
        report_.Show(e.number(), e.description(), "");
    }
}

}  // namespace tev::engine

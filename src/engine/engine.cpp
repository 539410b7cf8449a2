#include "engine/engine.h"

#include "anim/auto_scan.h"
#include "anim/engine_hooks.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "anim/tick_loop.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "render/compositor.h"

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

Engine::Engine(std::filesystem::path appFolder) : appFolder_(std::move(appFolder)) {}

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
                                             render::IndexedImage partImage, const LoadedHandler& loaded) {
    return LoadWith(
        [&] {
            return model::ReadDefinitionLines(model, view, report, SplitLines(DecodeText(definition).text), shown);
        },
        [&] { return std::move(partImage); }, loaded);
}

model::DefinitionInfo Engine::LoadWith(const std::function<model::DefinitionInfo()>& readDefinition,
                                       const std::function<render::IndexedImage()>& readImage,
                                       const LoadedHandler& loaded) {
    view.EngineHalted = true;
    list_.Close();
    const model::DefinitionInfo info = readDefinition();
    // The caches go also when the image fails to load: they belong to the previous character.
    render::DropCaches(render);
    render::SetPartImage(render, readImage());
    // The selected animation is kept across loads as it is, also beyond the new animation table: the
    // new character then shows its defined pose, and loading the earlier one again plays it again.
    anim::SelectAnim(model, anim, model.CurrentAnim);
    anim::ResetView(view);
    view.OutputRequested = false;
    view.AutoScan = false;
    if (loaded) loaded(info);
    view.EngineHalted = false;
    return info;
}

void Engine::SelectAnim(std::int32_t index) { anim::SelectAnim(model, anim, index); }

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
    return DrawFrame();
}

void Engine::AdvancePose() {
    Hooks hooks(*this);
    anim::PosePass(model, view, report, anim, hooks);
}

std::optional<render::FrameOutput> Engine::DrawFrame() {
    const render::ComposedFrame frame =
        render::ComposeFrame(render, model, view, list_.IsOpen() ? std::string_view(listCaption_) : std::string_view());
    if (!frame.drawn || !view.OutputRequested) return std::nullopt;
    return RunOutputStep(frame);
}

render::FrameOutput Engine::RunOutputStep(const render::ComposedFrame& frame) {
    const render::OutputName name = render::NameOutputFrame(model, view);
    render::MarkOutputFrame(render.P0, model, view, frame.bounds, name);
    if (frontEnd_ != nullptr) frontEnd_->PresentMarkedFrame(render.P0);
    // Halted while the file is written, so that nothing runs the engine should events be handled.
    view.EngineHalted = true;
    render::FrameOutput output = render::WriteOutputFrame(render, model, view, report, frame, name, appFolder_ / "pic");
    if (!output.path.empty()) ++framesWritten_;
    // The list names only frames that exist: a frame whose write failed gets no entry.
    if (list_.IsOpen() && !output.listEntry.empty() && !output.path.empty()) WriteListEntry(output.listEntry);
    view.OutputRequested = false;
    view.ScreenInfo.bitsPerPixel = displayBitsPerPixel_;
    view.EngineHalted = false;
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

bool Engine::SwitchListOn() { return render::SwitchListOn(list_, model, appFolder_, report); }

}  // namespace tev::engine

#pragma once

#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "anim/onion.h"
#include "anim/tick_loop.h"
#include "engine/character_build.h"
#include "model/character_model.h"
#include "model/definition_reader.h"
#include "model/error_report.h"
#include "model/part_rig.h"
#include "formats/bmp_reader.h"
#include "render/compositor.h"
#include "render/frame_output.h"
#include "render/onion_layer.h"
#include "render/render_state.h"
#include "formats/sff_list.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tev::engine {

// The main window's preview, which the command-line modes compose in: its size and the background
// its colour sliders start with.
inline constexpr std::int32_t kPreviewWidth = 224;
inline constexpr std::int32_t kPreviewHeight = 170;
inline constexpr std::int32_t kPreviewBackground = 0xB4B4B4;
// The collision boxes over the preview (0x00BBGGRR): hurt boxes blue, attack boxes red.
inline constexpr render::Color kHurtBoxColour = 0xFF0000;
inline constexpr render::Color kAttackBoxColour = 0x0000FF;

// What a front end lets the engine reach while a frame runs: the rotation slider and the event
// pump of the animation steps, and the preview. The window overrides them; a headless front end
// leaves them doing nothing.
class FrontEnd : public anim::FrontEndHooks {
public:
    // Shows the preview picture after the output step marked the frame on it, before the file is
    // written, so that the user sees which frame goes out.
    virtual void PresentMarkedFrame(const render::Picture& preview) { static_cast<void>(preview); }
};

// The one engine every front end drives: the window, the command-line modes, the fuzz targets and
// the benchmarks. It owns the character model, the steering flags and view, the error report, the
// animation state, the pictures and the sffmaker list, and runs the load and the frame in the order
// the program defines:
//   load:  halt, list off, read the definition, read the part image and derive its pictures,
//          select the animation kept from before, reset the view, output and Auto Scan off,
//          the scan state afresh, the front end's part of the load, resume;
//   frame: auto-scan step (while Auto Scan is on), pose pass, compositor, and the output step
//          while a frame is requested.
class Engine {
public:
    explicit Engine(std::filesystem::path appFolder);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // What front ends read: the character, the view and its flags, the reports, the animation's
    // state and the pictures. They change only through the commands below, so that each change has
    // one place that also does what must follow it.
    const model::CharacterModel& model() const { return model_; }
    const model::ViewState& view() const { return view_; }
    const model::ErrorReport& report() const { return report_; }
    const anim::EngineState& animation() const { return anim_; }
    const render::RenderState& pictures() const { return render_; }

    // The view and the steering flags.
    void SetPaused(bool paused) { view_.Paused = paused; }
    // A single step while paused: the next due frame runs and pauses again. Nothing while playing.
    void RequestStep();
    // Drops a single step asked for and not yet run.
    void CancelStep() { view_.StepPending = false; }
    void SetAutoScan(bool on) { view_.AutoScan = on; }
    void SetShowMask(bool on) { view_.ShowMask = on; }
    void SetShowRotate(bool on) { view_.ShowRotate = on; }
    // Milliseconds added to the 15 between frames (negative runs them faster).
    void SetFrameDelay(float delay) { view_.FrameDelay = delay; }
    void SetZoom(std::int32_t zoom) { view_.ViewZoom = zoom; }
    void SetAngle(float degrees) { view_.ViewAngle = degrees; }
    void SetOffset(std::int32_t x, std::int32_t y) {
        view_.ViewOffsetX = x;
        view_.ViewOffsetY = y;
    }
    // The colour mode of drawn and written frames: 256 colours (with the system palette or the part
    // image's), or true colour.
    void SetColourMode(bool use256Colors, bool systemPalette) {
        view_.Use256Colors = use256Colors;
        view_.UseSystemPalette = systemPalette;
    }
    // The preview's background (0x00BBGGRR); the preview's text takes its complement so that it
    // stays readable on it.
    void SetBackground(std::int32_t bgColor);
    // The loop ends after the pass that runs.
    void RequestQuit() { view_.QuitRequested = true; }
    // A part (1 to PartCount) shown or hidden; lit in the preview for `frames` frames, which the
    // pose pass counts down (0: not lit).
    void SetPartShown(std::int32_t part, bool shown);
    static constexpr std::int32_t kHighlightFrames = 4;
    void HighlightPart(std::int32_t part, std::int32_t frames = kHighlightFrames);

    // Where reports go once stored: the window's message box, a command line's printer (none: they
    // are only stored).
    void SetReportHandler(std::function<void(const model::ErrorReport&)> onShow) { report_.onShow = std::move(onShow); }
    // A failure of a front end's own (a command that raised an error) reported as the engine's are.
    void Report(std::int32_t number, const std::string& description, const std::string& detail = "") {
        report_.Show(number, description, detail);
    }
    // The tick loop of a front end that runs one (the window), on the engine's view and reports.
    anim::TickLoop MakeTickLoop(anim::TickLoopCalls calls);
    // The face the preview's text is drawn in (the list caption, the marks of written frames).
    void SetPreviewFont(std::shared_ptr<const render::Font> font) { render_.P0.font = std::move(font); }
    // Drops the pictures' caches (memory only: the next frame builds them again).
    void DropPictureCaches();

    const std::filesystem::path& appFolder() const { return appFolder_; }
    // Where frames and the list are written: the pic folder of the application folder, unless a
    // front end collects them elsewhere first (the window's Build SFF, which moves them there once
    // all are made). Messages name them under "pic/" either way.
    void SetPicFolder(std::filesystem::path folder) { picFolder_ = std::move(folder); }
    const std::filesystem::path& picFolder() const { return picFolder_; }
    // The front end reached during frames; null (the default) for none.
    void SetFrontEnd(FrontEnd* frontEnd) { frontEnd_ = frontEnd; }

    // The preview's size and background as the window sets them up at start: ScreenInfo, the
    // preview picture and the output canvas.
    void SetupPreview(std::int32_t width, std::int32_t height, std::int32_t bgColor);
    // The colour depth of the display, which the output step reports in ScreenInfo (32 headless).
    void SetDisplayBitsPerPixel(std::int32_t bits) {
        displayBitsPerPixel_ = bits;
        view_.ScreenInfo.bitsPerPixel = bits;
    }

    // The front end's part of a load, run after the engine's steps and before the engine resumes; an
    // error it raises leaves the engine halted like any failed load.
    using LoadedHandler = std::function<void(const model::DefinitionInfo&)>;

    // The load command on the definition `name` in the chars folder and the part image it names.
    // Raises tev::Error when the load fails; the engine then stays halted until a load succeeds.
    model::DefinitionInfo Load(const std::string& name, const LoadedHandler& loaded = {});
    // The same on definition bytes and a part image held in memory (fuzzing and tests); `shown` is
    // the name reports give the definition.
    model::DefinitionInfo LoadFromMemory(std::string_view definition, const std::string& shown,
                                         formats::IndexedImage partImage, const LoadedHandler& loaded = {});

    // The rig values of a loaded part (1 to PartCount) as the definition gave them, or as SetPartRig
    // set them since; pos is the offset from the parent's pivot as written.
    model::PartRig PartRigOf(std::int32_t part) const;
    // Applies a part's rig values to the loaded character at once, as a load of the definition with
    // those values would give them: placement, drawing order and the part's cached picture follow;
    // the animation and its tick stay where they are. Raises tev::Error for a part out of range.
    void SetPartRig(std::int32_t part, const model::PartRig& rig);

    // Makes `index` the current animation; -1, or an index outside the table, plays the defined pose.
    void SelectAnim(std::int32_t index);
    // The reset-view command: the view's angle, zoom and offset back to their start.
    void ResetView();
    // The onion skin: the preview shows `each` frames before and after the one it shows (0: none),
    // tinted and faded under it; written frames never show them. Finding and drawing those frames
    // changes nothing else of the engine. The preview picture is the only thing it draws on.
    void SetOnionFrames(std::int32_t each);
    std::int32_t OnionFrames() const { return onionFrames_; }
    const anim::OnionTimeline& onion() const { return onion_; }
    const render::OnionLayer& onionLayer() const { return onionLayer_; }

    // The character's build file, which the collision boxes shown follow (none at start and after
    // a load until a front end sets it).
    void SetBuild(CharacterBuild build);
    const CharacterBuild& build() const { return build_; }
    // The collision boxes of the frame shown, drawn over the preview after each frame: hurt boxes in
    // blue, attack boxes in red, as the animation file gives them. Written frames never show them.
    void SetShowBoxes(bool on) { showBoxes_ = on; }
    bool ShowBoxes() const { return showBoxes_; }
    // The boxes of the frame shown last, in preview coordinates (empty while they are not shown).
    const ElementBoxes& shownBoxes() const { return shownBoxes_; }

    // The write-frames command: the next frame drawn is written.
    void RequestFrame() { view_.OutputRequested = true; }
    // Withdraws a frame asked for and not yet written.
    void CancelFrameRequest() { view_.OutputRequested = false; }

    // One due frame as the tick loop runs it: FrameCount counts it, the frame runs unless the engine
    // is halted, and a single step ends by pausing again. Returns what the output step wrote.
    std::optional<render::FrameOutput> Tick();
    // The frame itself: auto-scan step, pose pass, then DrawFrame.
    std::optional<render::FrameOutput> RunFrame();
    // The pose pass alone: advances the animation by one tick without drawing.
    void AdvancePose();
    // Plays the current animation again from its start through tick `tick` (pass 0 is tick 0), so
    // that AnimFrame is tick + 1 and the model holds the pose the engine shows after that tick, as
    // if it had played there: the passes run unpaused and without Rotate, and nothing else of a
    // frame runs (no Auto Scan step, no drawing, no output, no list line). Reports of the passes are
    // left to the frames that follow. Without an animation, or while halted, nothing happens.
    void ReplayTo(std::int32_t tick);
    // The smallest box, relative to the character origin as FrameBounds gives it, holding every part
    // drawn in ticks 0 to `ticks` - 1 of the current animation (without one: in the defined pose),
    // posed in the view as it is. Played on a copy: nothing of the engine changes. False when no
    // part is drawn.
    bool PlayedBounds(std::int64_t ticks, render::FrameBounds& bounds) const;
    // Draws the current pose into the preview and, while a frame is requested, onto the output
    // canvas followed by the output step. Returns what the output step wrote, if it ran.
    std::optional<render::FrameOutput> DrawFrame();

    // The sffmaker list of the loaded character in the pic folder. Switching it on reports a failure
    // through the report and leaves it off; the result tells whether it is on.
    // A list placed on commit leaves an earlier list of its name as it is until CommitList; switched
    // off before that, it is discarded.
    bool SwitchListOn(formats::SffList::Placement placement = formats::SffList::Placement::AtOnce);
    // Puts a list placed on commit in its place; a failure is reported and the list is off then.
    void CommitList();
    void SwitchListOff() { list_.Close(); }
    bool ListOn() const { return list_.IsOpen(); }
    const std::filesystem::path& ListPath() const { return list_.path(); }
    // The text the preview shows while the list is written (the list switch's caption).
    void SetListCaption(std::string caption) { listCaption_ = std::move(caption); }

    // Plays animation `a` with Auto Scan on as a user of the window does to write its frames: selects
    // it and runs ticks until no scan entry can fire any more (or for as many ticks as its entries'
    // periods can need, at most 100,000), then, when the last tick wrote a frame, one more, as at
    // least one tick passes in the window before the user can select the next animation. `stop` is
    // asked before every tick; when it says so the run ends there, between two frames, and the
    // result is false.
    bool ScanAnimation(std::int32_t a, const std::function<bool()>& stop);
    // The most ticks ScanAnimation plays animation `a` for before its one more tick.
    std::int64_t ScanTickBound(std::int32_t a) const;

    // Where the output step puts frames. Files: the pic folder (at start). DryRun: nowhere; frames
    // are named, marked, trimmed and counted, and no file or list line is written. Memory: as a dry
    // run, but each frame is also matched to the colour mode as a file would be, and a listed
    // 256-colour frame hands its sprite to onFrameOutput. Outside Files, a tick that names no frame
    // is posed only, not composed: no one sees it.
    enum class FrameSink { Files, DryRun, Memory };
    void SetFrameSink(FrameSink sink) { sink_ = sink; }
    void SetWriting(bool on) { sink_ = on ? FrameSink::Files : FrameSink::DryRun; }
    // The file format of written frames (BMP at start).
    void SetFrameFormat(const formats::FrameCodec& codec) { frameFormat_ = &codec; }

    // While the preview is not shown (its window is minimised) a tick that names no frame is posed
    // only, not composed, as in a dry run; frames written are composed as always. Shown again, the
    // preview gets the pose the engine holds at once when a tick went uncomposed meanwhile.
    void SetPreviewShown(bool shown);
    bool PreviewShown() const { return previewShown_; }

    // Called with what the output step did for each frame, for front ends that collect more than
    // the count (the export's warnings and its automatic preview size).
    std::function<void(const render::FrameOutput&)> onFrameOutput;

    // Frame files written since the engine was made (in a dry run, the frames that would be).
    std::int32_t FramesWritten() const { return framesWritten_; }

private:
    // Tests build scenes by hand in the engine's own state, with no definition to load.
    friend struct EngineTestAccess;
    class Hooks;
    model::DefinitionInfo LoadWith(const std::function<model::DefinitionInfo()>& readDefinition,
                                   const std::function<formats::IndexedImage()>& readImage,
                                   const LoadedHandler& loaded);
    render::FrameOutput RunOutputStep(const render::ComposedFrame& frame);
    // The onion skin for the frame about to be drawn, or null when there is none to show.
    const render::Picture* OnionUnderlay();
    void WriteListEntry(const std::vector<std::string>& lines);
    // Works out and draws the collision boxes of the frame just composed.
    void DrawBoxes(const render::ComposedFrame& frame);

    model::CharacterModel model_;
    model::ViewState view_;
    model::ErrorReport report_;
    anim::EngineState anim_;
    render::RenderState render_;
    std::filesystem::path appFolder_;
    std::filesystem::path picFolder_;
    FrontEnd* frontEnd_ = nullptr;
    formats::SffList list_;
    std::string listCaption_ = "MUGEN SFF bat output...";
    std::int32_t displayBitsPerPixel_ = 32;
    std::int32_t framesWritten_ = 0;
    FrameSink sink_ = FrameSink::Files;
    bool previewShown_ = true;
    bool previewStale_ = false;
    const formats::FrameCodec* frameFormat_ = &formats::DefaultFrameCodec();
    std::int32_t onionFrames_ = 0;
    anim::OnionTimeline onion_;
    render::OnionLayer onionLayer_;
    std::uint64_t onionPosesVersion_ = 0;
    // Each part's offset from its parent's pivot as written (preparation keeps only its polar form).
    std::array<std::array<std::int32_t, 2>, model::kPartSlots> definedOffset_{};
    CharacterBuild build_;
    bool showBoxes_ = false;
    ElementBoxes shownBoxes_;
    // The frames the current animation's elements start on, for the attack boxes; worked out when
    // first needed after a load or a selection.
    bool elementsKnown_ = false;
    std::vector<std::int64_t> elementFrames_;
    std::int64_t elementLoop_ = 0;
};

}  // namespace tev::engine

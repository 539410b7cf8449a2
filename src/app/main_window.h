#pragma once

#include "anim/tick_loop.h"
#include "app/caption_file.h"
#include "app/character_archive.h"
#include "app/main_controls.h"
#include "app/part_image_pane.h"
#include "app/sliced_work.h"
#include "app/status_line.h"
#include "app/timeline_readout.h"
#include "engine/engine.h"
#include "platform/file_watch.h"
#include "platform/platform.h"
#include "widgets/button.h"
#include "widgets/check_button.h"
#include "widgets/form.h"
#include "widgets/list.h"
#include "widgets/picture_box.h"
#include "widgets/scroll_h.h"
#include "widgets/text_box.h"
#include "widgets/tip.h"
#include "widgets/toolkit.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tev::app {

class MainWindow;
class MessageBox;
struct Message;
class DefinitionPicker;
struct ControlRow;

// The face the main window's pictures draw text in; also the interface font when the caption file
// names none.
inline constexpr const char* kWindowFontName = "MS UI Gothic";
inline constexpr double kWindowFontPoints = 9.75;
inline constexpr int kJapaneseCharset = 128;

// The window's title, which the message box and the picker copy.
inline constexpr const char* kWindowTitle = "tev";

// The status line along the window's bottom edge, under every group.
inline constexpr int kStatusHeight = 16;

// The main window's client size at start, and its smallest; a part image wider or taller than the
// space beside the lists makes the window grow when it is loaded. What the user makes the window
// larger than the layout needs goes to the preview (see MainWindow::LayoutGroups). The height holds the "MUGEN SFF" group at the
// bottom of the left column with its second row of controls, and the status line below it.
inline constexpr int kMainWidth = 566;
inline constexpr int kMainHeight = 475 + kStatusHeight;

// The most frames the onion skin shows on either side of the frame shown.
inline constexpr int kOnionFramesMax = 5;
// The part list: the first check button's place and the pitch of its rows.
inline constexpr int kPartLeft = 232;
inline constexpr int kPartTop = 16;
inline constexpr int kPartWidth = 108;
inline constexpr int kPartHeight = 16;
inline constexpr int kPartPitch = kPartHeight + 1;

// The action list: its place and width; it reaches down to the window's bottom edge.
inline constexpr int kActionListLeft = 344;
inline constexpr int kActionListTop = 16;
inline constexpr int kActionListWidth = 116;

// The part image's left edge at the window's start size.
inline constexpr int kPartImageLeft = 464;

// The timeline readout's band over the preview: its height, and the rows between it and the
// preview's bottom edge, which hold the preview's own lines (the view's numbers, a part's label).
inline constexpr int kTimelineHeight = 14;
inline constexpr int kTimelineGap = 30;

// The window's keys as the key help lists them: the key, and what it does.
std::vector<HelpPanel::Line> KeyHelpLines();

// A check button of the part list. The wheel over it scrolls the list when the parts do not fit the
// window's height.
class PartCheckButton : public widgets::CheckButton {
public:
    using CheckButton::CheckButton;
    // Notches turned, positive when the wheel turns away from the user.
    std::function<void(int)> onWheel;
    void Wheel(std::int32_t wheelParam) override;
};

// A push button that also passes the wheel on (the part list's scroll buttons).
class WheelButton : public widgets::Button {
public:
    using Button::Button;
    std::function<void(int)> onWheel;
    void Wheel(std::int32_t wheelParam) override;
};

// What the engine reaches in the window while a frame runs: the rotation slider, the event pump and
// the preview.
class WindowFrontEnd : public engine::FrontEnd {
public:
    explicit WindowFrontEnd(MainWindow& window) : window_(window) {}
    void SetRotationSlider(std::int32_t value) override;
    void PumpEvents() override;
    void PresentMarkedFrame(const render::Picture& preview) override;

private:
    MainWindow& window_;
};

// frm_Main: the preview, the control panel, the part and action lists and the part image, with
// their handlers, and the route by which every error reaches the message box. It owns the engine
// and the two other windows while they are loaded.
//
// The controls carry the names of the window's design (Command1, C2, PicScr1, AXFrame, Check1), with
// the indices named in main_controls.h; their positions are those of the design, in client pixels,
// relative to the frame that holds them.
class MainWindow {
public:
    // Builds the window, hidden, with its controls and the placeholders of their captions; every
    // window of the program is drawn at `scale` (1 to 3).
    MainWindow(platform::Platform& platform, std::filesystem::path appFolder, CaptionTable captions, int scale = 1);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The load handler, after the instance rule and the reading of the caption file, which the
    // program checks before it builds the window: applies the captions, sets up the view state and
    // the hidden pictures, and shows the window.
    void Load();
    // The resize handler: the action list and the part list follow the window's height.
    void Resize();
    // The unload handler: closes the list, drops the dynamic controls, hides the window and asks the
    // loop to end.
    void Unload();

    // Rebuilds the part list and the action list from the model after a load.
    void RebuildLists();
    // Makes `index` the current animation (-1, or any index outside the animation table: none).
    void SelectAnim(std::int32_t index);

    // The commands (main_commands.cpp).
    void LoadDefinition();               // Command1(kCommandLoad)
    void WriteFrames();                  // Command1(kCommandWriteFrames)
    void SingleStep();                   // Command1(kCommandStep)
    void ResetView();                    // Command1(kCommandResetView)
    void OpenPicker();                   // Command1(kCommandBrowse)
    void BuildSff();                     // Command1(kCommandBuildSff): starts a build, or cancels it
    void OptionSwitch(int k);            // C2(k) click
    void PartHover(int i);               // Check1(i) mouse move
    void PartClick(int i);               // Check1(i) click
    void ActionSelect();                 // List1 click
    void SliderChange(int k);            // PicScr1(k) value change
    void NameFieldClick();               // Text1 click
    // F5, and a change on disk of the loaded definition or its part image (main_reload.cpp): the load
    // command on the definition loaded last, keeping the animation, the view, the hidden parts and
    // the pause state. Before any load it is the load button.
    void ReloadDefinition();

    // Between frames (never inside one): a change of the watched files asks for a reload, which runs
    // once they have been quiet for kReloadDelay milliseconds. A definition or image that does not
    // read cleanly then (caught half-written) is read again kReloadDelay later before its reports
    // are shown as a load shows them.
    void WatchFiles();
    static constexpr std::uint32_t kReloadDelay = 200;

    // Build SFF runs in slices between frames (main_commands.cpp), each at most this long and no
    // longer than the time left until the next frame; 0 runs it one step (a tick of its scan) a
    // slice. Esc or the button again cancels it, and a cancelled build writes nothing.
    void SetWorkSlice(std::chrono::microseconds slice) { workSlice_ = slice; }
    static constexpr std::chrono::microseconds kWorkSlice{8000};
    bool BuildRunning() const { return build_ != nullptr; }
    void CancelBuildSff();

    // The window's keys (main_keys.cpp), ahead of the focused control while no text box has the
    // focus; true when the event was one of them.
    bool HandleKey(const platform::Event& event);
    // Opens or closes the list of keys over the preview.
    void ShowKeyHelp(bool shown);
    // Opens or closes the list of the loaded definition's warnings over the groups (F2, or a click on
    // the status line); it opens only when there are warnings.
    void ShowWarnings(bool shown);
    // Ctrl+C in the open list: puts the warnings on the clipboard as text.
    void CopyWarnings();
    // A key's press of a switch or a push button, as a click does it: nothing while it is hidden,
    // locked or disabled.
    void PressSwitch(int k);
    void PressCommand(int k);

    // The pointer over the preview and over the part image (preview_interaction.cpp). The part
    // image handler takes button -9 as the refresh call that outlines every part.
    void PreviewMouseMove(int button, int shift, int x, int y);
    // The preview's magnifier: `zoom` (1 to 8) about the preview's point (x, y). It changes only what
    // the window shows, never the frames written.
    void ZoomPreview(int zoom, int x, int y);
    // The magnifier's keys: one step in (+1) or out (-1) about the preview's centre, or back to 1x (0).
    void StepPreviewZoom(int step);
    void PartImageMouseMove(int button, int shift, int x, int y);
    static constexpr int kRefreshMarks = -9;
    // The part under the pointer, on the part list or on the part image (1 to PartCount; 0: none):
    // the one the hover highlights, which the timeline readout tells the key of.
    int HoveredPart();

    // Ticks and the view (main_timeline.cpp). Stepping back replays the animation from its start to
    // the tick before the one shown, and Home to tick 0; both pause first, as Step needs, and wait
    // while Auto Scan is on, which must not fire for a replay.
    void StepBack();
    void GoToFirstTick();
    // Fit: the view's offset and the magnifier so that every frame of one cycle of the animation
    // (at most kFitTicks) lies inside the preview, centred. Written frames do not change.
    void FitPreview();
    static constexpr std::int64_t kFitTicks = 2000;
    // The readout under the timeline band, as last drawn.
    const TimelineReadout& timeline() const { return timeline_; }
    // Before each frame: the parts under the pointer, on the part list or on the part image, stay
    // highlighted while the pointer rests there; a pointer move alone would light them only for the
    // few frames of the highlight's countdown.
    void KeepHoverHighlights();
    // Shows the whole caption of the part button under the pointer in a tip below it when the
    // button has no room for it, and hides the tip otherwise.
    void UpdatePartTip();

    // Shows the message box for the report just stored in engine.report(), or brings it to the front
    // when it is already loaded.
    void ShowReport();
    // Shows a message that is not the engine's report (a command's failure or its result), or brings
    // the box to the front when one is already loaded.
    void ShowMessage(const Message& message);
    // Runs a handler; an error it raises is reported with its number and text and ends only the
    // handler.
    void Guarded(const std::function<void()>& handler);

    // One pass of event dispatch for every window. Windows and controls unloaded by the handlers
    // are destroyed once no handler is running any more. Without `present`, what changed is shown
    // by the next pass that presents.
    void Pump(bool present = true);
    // The engine calls, the clock and the pump the tick loop runs on.
    anim::TickLoopCalls LoopCalls();
    // The end of the program once the loop has stopped: one more pump, then frm_Dia, frm_Msg and
    // frm_Main are unloaded in that order.
    void Shutdown();

    // The two other windows while they are loaded, else null.
    MessageBox* messageBox() const { return messageBox_.get(); }
    DefinitionPicker* picker() const { return picker_.get(); }
    void UnloadMessageBox();
    void UnloadPicker();
    // Set by the message box: the write-frames and step buttons stay disabled until a load succeeds.
    bool reportLock = false;
    // Reports shown since the window opened; a load compares the count to see whether one of its own
    // came up while it ran.
    std::int32_t reportsShown = 0;

    // The part list's scrolling: the first row shown and how many rows fit.
    int partScroll() const { return partScroll_; }
    int partRowsShown() const { return partRowsShown_; }
    void ScrollParts(int rows);

    platform::Platform& platform;
    const std::filesystem::path appFolder;
    const CaptionTable captions;
    engine::Engine engine{appFolder};
    WindowFrontEnd frontEnd{*this};
    widgets::Toolkit toolkit;
    widgets::Form form;

    // The icons of the load, write-frames and browse buttons.
    std::array<render::Picture, 3> Img;

    std::array<std::unique_ptr<widgets::Frame>, kFrameCount> AXFrame;
    std::array<std::unique_ptr<widgets::Button>, kCommandCount> Command1;
    std::array<std::unique_ptr<widgets::CheckButton>, kSwitchCount> C2;
    std::array<std::unique_ptr<widgets::ScrollH>, kSliderCount> PicScr1;
    std::unique_ptr<widgets::Text> Text1;
    std::unique_ptr<widgets::PictureBox> P1;
    std::unique_ptr<widgets::List> List1;
    std::unique_ptr<PartImagePane> Pic_Ori;
    // Check1(0) is built with the window; the others are made on demand and hidden between loads.
    std::vector<std::unique_ptr<PartCheckButton>> Check1;
    // The line along the bottom that says what the last action did, and the list of keys.
    std::unique_ptr<StatusLine> Status;
    std::unique_ptr<HelpPanel> KeyHelp;
    std::unique_ptr<WarningPanel> Warnings;
    // Shown under the part list when it has more rows than fit.
    std::unique_ptr<WheelButton> PartUp;
    std::unique_ptr<WheelButton> PartDown;
    // The whole name of a part whose button cuts it off, while the pointer rests on the button.
    std::unique_ptr<widgets::Tip> PartTip;

    // The preview's drag anchors and the part image's hover state.
    std::int32_t DragAnchorX = 0;
    std::int32_t DragAnchorY = 0;
    std::int32_t DragAnchorZoom = 0;
    std::int32_t DragAnchorAngle = 0;
    std::int32_t HoverPart = 0;
    std::int32_t LastHoverPart = 0;
    // The part image as the window shows it: the engine's picture of it with the hover marks drawn on.

private:
    void BuildControls();
    void AddControl(const ControlRow& row);
    void AddCommand(const ControlRow& row, widgets::Control* parent);
    void AddSwitch(const ControlRow& row, widgets::Control* parent);
    void AddSlider(const ControlRow& row, widgets::Control* parent);
    std::unique_ptr<widgets::PictureBox> MakePictureBox(const ControlRow& row, widgets::Control* parent,
                                                        void (MainWindow::*onMouseMove)(int, int, int, int));
    std::unique_ptr<WheelButton> MakeScrollButton(render::Picture icon, int step);
    void ApplyCaptions();
    PartCheckButton& MakePartButton(int i);
    void LayoutParts();
    void GrowForPartImage();
    // Places the groups for the window's size: the preview takes what the window has beyond the size
    // the layout needs, and the groups right of it and below it move along.
    void LayoutGroups();
    // The client size the layout needs with the preview at its default size.
    int LayoutBaseWidth();
    int LayoutBaseHeight();
    // The largest client size that fits the usable screen (kMaxGrownSide where it is unknown).
    struct ClientSize {
        int width = 0;
        int height = 0;
    };
    ClientSize MaxClientSize();
    // Between frames: the engine composes at the preview's new size.
    void ApplyPreviewSize();
    void DrawPartMark(int q, render::Color color);
    void GoToTick(std::int64_t tick);
    // Pauses as the Pause switch does, when it is not already; false when the switch cannot be used.
    bool PauseForStep();
    // Reads the timeline readout from the engine before the preview is shown.
    void UpdateTimeline();
    // The frame the engine holds onto the preview, with the timeline over it.
    void ShowPreviewFrame();
    // Follows the window's minimising after a pump: while minimised the engine composes only the
    // frames it writes and nothing is shown; back, the preview shows the current frame at once.
    void FollowConcealment();
    // The key help's height: the preview's, or more when its lines need more.
    int KeyHelpHeight(int previewHeight);
    void LoadControls(const model::DefinitionInfo& info);
    void BuildWarningPanel();
    // After a load, failed or not: the status line counts the definition's warnings, and the list
    // shows them.
    void NoteWarnings();
    // "N warnings: F2 or a click here lists them", for the status line.
    std::string WarningCount() const;
    void ShowFrameWritten();
    void CollectRetired();
    // The client height the groups and lists lay out in: the window's less the status line.
    int LayoutHeight();

    // Between frames: one slice of a running Build SFF, then its progress on the status line, or
    // its result once it has ended.
    void RunBuildSlice();
    void FinishBuildSff();

    // The load command on `name` (main_commands.cpp); the watch then follows its files. A failure is
    // reported here; the result tells whether the load succeeded.
    bool LoadNamed(const std::string& name);
    void WatchLoadedFiles();
    // The files the live reload watches after a good load: the definition and its part image.
    std::vector<std::filesystem::path> LoadedFiles() const;
    // Loads `name` in an engine of its own, showing nothing: whether it reads without an error or a
    // report.
    bool ReadsCleanly(const std::string& name);

    // What the status line says about written frames and the list (main_status.cpp).
    void NoteFrameOutput(const render::FrameOutput& output);
    void NoteScanProgress();
    void NoteAnimationChanged();
    // What the status line says of the onion skin's frames.
    std::string OnionStatus() const;
    // What the status line says of the collision boxes shown.
    std::string BoxesStatus() const;
    // Reads the loaded definition's build file for the boxes shown; a broken one is reported and
    // the boxes are then the automatic ones.
    void LoadBuildFile();
    // Adds the frames the list in the pic folder names to those a write would replace; true when it
    // names any.
    bool NoteListedFrames(const std::filesystem::path& list);
    // Before the list switch replaces a list that names frames: copies it to its name + ".bak", in
    // full or not at all, and returns the entries it held (nothing: no backup was needed). Raises
    // error 75 when the copy cannot be written.
    std::optional<std::size_t> BackUpList();
    // The list switch going on (main_commands.cpp).
    void SwitchListOn(widgets::CheckButton& check);


    std::unique_ptr<MessageBox> messageBox_;
    std::unique_ptr<DefinitionPicker> picker_;
    // Windows and controls unloaded while a handler ran; destroyed at the end of the outermost pump.
    std::vector<std::unique_ptr<MessageBox>> retiredBoxes_;
    std::vector<std::unique_ptr<DefinitionPicker>> retiredPickers_;
    std::vector<std::unique_ptr<widgets::Control>> retiredControls_;
    int pumpDepth_ = 0;
    // Which part rows RebuildLists shows (a named part within the part count).
    std::vector<bool> partListed_;
    int partScroll_ = 0;
    int partRowsShown_ = 0;
    // What the preview has grown by, which the groups right of it and below it moved by; whether the
    // engine's preview is set up (after Load) and has still to follow the preview's size.
    int growX_ = 0;
    int growY_ = 0;
    bool previewReady_ = false;
    bool previewSizePending_ = false;
    bool unloaded_ = false;
    // The definition the last successful load read (empty until then and during a load), which
    // Build SFF scans again.
    std::string loadedDefinition_;

    // The Build SFF that runs, what it makes and the files it writes; the longest slice it gets and
    // the tick of the last frame shown, from which the time left until the next frame is reckoned.
    std::unique_ptr<SlicedWork> build_;
    std::shared_ptr<std::optional<CharacterArchive>> buildResult_;
    CharacterArchiveFiles buildFiles_;
    std::chrono::microseconds workSlice_ = kWorkSlice;
    std::uint32_t frameTick_ = 0;

    // The live reload: the watch of the definition the last load was asked for and of its part
    // image, and the reload a change asked for.
    std::unique_ptr<platform::FileWatch> watch_;
    std::string watchedDefinition_;
    std::vector<std::filesystem::path> watchedFiles_;
    bool reloadPending_ = false;
    std::uint32_t reloadDue_ = 0;
    bool reloadRetried_ = false;
    // Set while a load runs, and once a report of a load is showing (a reload closes that box).
    bool loading_ = false;
    bool loadReportShown_ = false;

    // Frames a write would replace: those written this run and those an earlier list names (file
    // names without extension); how many Auto Scan replaced in the animation it scans; the entries
    // written into the list since it was switched on; the animation whose finished scan the status
    // line shows (-2: none).
    std::set<std::string> earlierFrames_;
    int replacedInScan_ = 0;
    std::size_t listEntries_ = 0;
    std::int32_t finishedScan_ = -2;

    TimelineReadout timeline_;
};

}  // namespace tev::app

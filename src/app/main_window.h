#pragma once

#include "app/caption_file.h"
#include "app/main_controls.h"
#include "app/panels/panel.h"
#include "app/status_line.h"
#include "engine/engine.h"
#include "widgets/form.h"
#include "widgets/toolkit.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tev::anim {
struct TickLoopCalls;
}
namespace tev::platform {
class FileWatch;
struct Event;
}  // namespace tev::platform

namespace tev::app {

class MainWindow;
class MessageBox;
class DefinitionPicker;
class ActionsPanel;
class BgColorPanel;
class DataPanel;
class OutputPanel;
class PartImagePanel;
class PartsPanel;
class PlayPanel;
class RigController;
class ScreenPanel;
class SffPanel;
class StatusPanel;
class ViewerPanel;

// The window's keys as the key help lists them: the key, and what it does.
std::vector<HelpPanel::Line> KeyHelpLines();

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

// frm_Main: the preview, the control groups, the part and action lists and the part image, each
// group a panel that owns its controls and their handlers (app/panels/). The window builds and
// wires the panels, lays them out, runs the load and the live reload, dispatches the events and
// runs the tick loop's calls, owns the two other windows while they are loaded and is the route by
// which every error reaches the message box.
class MainWindow : private PanelHost {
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
    // The resize handler: the preview takes what the window has beyond the size the layout needs,
    // the groups right of it and below it move along, and the lists follow the window's height.
    void Resize();
    // The unload handler: closes the list, drops the dynamic controls, hides the window and asks the
    // loop to end.
    void Unload();

    // F5, and a change on disk of the loaded definition or its part image (main_reload.cpp): the load
    // command on the definition loaded last, keeping the animation, the view, the hidden parts and
    // the pause state. Before any load it is the load button. Unsaved rig edits are settled first
    // (Save, Discard or Cancel); the file the rig editor saved is not reloaded. Between frames, a change of the
    // watched files asks for a reload, which runs once they have been quiet for kReloadDelay
    // milliseconds; a definition or image caught half-written is read again kReloadDelay later
    // before its reports are shown as a load shows them.
    void ReloadDefinition();
    static constexpr std::uint32_t kReloadDelay = 200;

    // One pass of event dispatch for every window. Windows and controls unloaded by the handlers
    // are destroyed once no handler is running any more. Without `present`, what changed is shown
    // by the next pass that presents.
    void Pump(bool present = true);
    // The engine calls, the clock and the pump the tick loop runs on.
    anim::TickLoopCalls LoopCalls();
    // The end of the program once the loop has stopped: one more pump, then frm_Dia, frm_Msg and
    // frm_Main are unloaded in that order.
    void Shutdown();

    // Runs a handler; an error it raises is reported with its number and text and ends only the
    // handler.
    void Guarded(const std::function<void()>& handler) override;
    // Shows a message that is not the engine's report (a command's failure or its result), or brings
    // the box to the front when one is already loaded.
    void ShowMessage(const Message& message) override;
    // The two other windows while they are loaded, else null.
    MessageBox* messageBox() const { return messageBox_.get(); }
    DefinitionPicker* picker() const { return picker_.get(); }
    void UnloadMessageBox();
    void UnloadPicker();

    // The panels, in the order the window makes them.
    DataPanel& data() const;
    ViewerPanel& viewer() const;
    BgColorPanel& bgColor() const;
    ScreenPanel& screen() const;
    OutputPanel& output() const;
    PlayPanel& play() const;
    SffPanel& sff() const;
    PartsPanel& parts() const;
    ActionsPanel& actions() const;
    PartImagePanel& partImage() const;
    StatusPanel& status() const;
    // The rigging of the loaded character: the rig window, the preview's part drags, undo and save.
    RigController& rig() const { return *rig_; }

    platform::Platform& platform;
    const std::filesystem::path appFolder;
    const CaptionTable captions;
    engine::Engine engine{appFolder};
    widgets::Toolkit toolkit;
    widgets::Form form;
    // Reports shown since the window opened; a load compares the count to see whether one of its own
    // came up while it ran.
    std::int32_t reportsShown = 0;

private:
    struct Panels;
    // The live reload: the watch of the definition the last load was asked for and of its part
    // image, and the reload a change asked for.
    struct ReloadWatch {
        std::unique_ptr<platform::FileWatch> watch;
        std::string definition;
        std::vector<std::filesystem::path> files;
        bool pending = false;
        std::uint32_t due = 0;
        bool retried = false;
    };

    // PanelHost.
    void DispatchEvents() override { Pump(); }
    StatusLine& statusLine() override;
    void Retire(std::unique_ptr<widgets::Control> control) override;

    void BuildPanels();
    void WirePanels();
    void WireForm();
    // The window's keys (main_keys.cpp), ahead of the focused control while no text box has the
    // focus; true when the event was one of them.
    bool HandleKey(const platform::Event& event);
    // Shows the message box for the report just stored in engine.report(), or brings it to the front
    // when it is already loaded; a report stops playback and output and locks the panels' switches
    // until the next load.
    void ShowReport();
    void LockForReport();
    void OpenPicker();

    // The client size the layout needs with the preview at its default size, and the largest that
    // fits the usable screen (kMaxGrownSide where it is unknown).
    int LayoutBaseWidth();
    int LayoutBaseHeight();
    struct ClientSize {
        int width = 0;
        int height = 0;
    };
    ClientSize MaxClientSize();
    void GrowForPartImage();
    // Follows the window's minimising after a pump: while minimised the engine composes only the
    // frames it writes and nothing is shown; back, the preview shows the current frame at once.
    void FollowConcealment();
    void CollectRetired();

    // The load command on the name field, and on `name` (main_reload.cpp); the watch then follows
    // its files. A failure is reported here; the result tells whether the load succeeded.
    void LoadDefinition();
    bool LoadNamed(const std::string& name);
    // The panels after the engine has read a definition.
    void LoadControls(const model::DefinitionInfo& info);
    // Reads the loaded definition's build file for the boxes shown; a broken one is reported and
    // the boxes are then the automatic ones.
    void LoadBuildFile();
    void WatchLoadedFiles();
    // The files the live reload watches after a good load: the definition and its part image.
    std::vector<std::filesystem::path> LoadedFiles() const;
    // Loads `name` in an engine of its own, showing nothing: whether it reads without an error or a
    // report.
    bool ReadsCleanly(const std::string& name);
    void WatchFiles();
    void ReloadLoaded();
    // The preview's pointer goes to the rig editor first while it is open.
    void WirePreviewForRig();

    WindowFrontEnd frontEnd_{*this};
    std::unique_ptr<Panels> panels_;
    std::unique_ptr<MessageBox> messageBox_;
    std::unique_ptr<DefinitionPicker> picker_;
    // Windows and controls unloaded while a handler ran; destroyed at the end of the outermost pump.
    std::vector<std::unique_ptr<MessageBox>> retiredBoxes_;
    std::vector<std::unique_ptr<DefinitionPicker>> retiredPickers_;
    std::vector<std::unique_ptr<widgets::Control>> retiredControls_;
    int pumpDepth_ = 0;
    bool unloaded_ = false;
    // What the preview has grown by, which the groups right of it and below it moved by.
    WindowGrowth growth_;
    // The definition the last successful load read (empty until then and during a load).
    std::string loadedDefinition_;
    // Set while a load runs, and once a report of a load is showing (a reload closes that box).
    bool loading_ = false;
    bool loadReportShown_ = false;
    ReloadWatch reload_;
    std::unique_ptr<RigController> rig_;
};

}  // namespace tev::app

#pragma once

#include "app/panels/panel.h"

#include <set>

namespace tev::render {
struct FrameOutput;
}

namespace tev::app {

// AXFrame, Command1 and C2 of the Output group.
inline constexpr int kFrameOutput = 4;
inline constexpr int kCommandWriteFrames = 1;
inline constexpr int kSwitchAutoScan = 3;
inline constexpr int kSwitch256Colors = 5;
inline constexpr int kSwitchSystemPalette = 6;
inline constexpr int kSwitchTrueColor = 7;  // shows the display depth; the user cannot change it

// The Output group: the colour mode of written frames, the write button and Auto Scan; and what the
// status line says of the frames written.
class OutputPanel : public Panel {
public:
    explicit OutputPanel(const PanelContext& context);
    // At the window's load: the colour mode from its switch, the display depth on its indicator,
    // and the write button's icon.
    void Start();
    // A load starts, and a definition was read: the write button waits for the read, Auto Scan is
    // off and unlocked.
    void LoadStarting();
    void Loaded();
    // A report stops output and locks Auto Scan and the write button until the next load.
    void LockForReport();
    // After a frame was written: the write button back unless Auto Scan or a report holds it, and
    // the depth the frame was written at.
    void ShowFrameWritten();
    // What the status line says about a written frame, the end of an animation's scan, and a new
    // animation (whose scan counts afresh).
    void NoteFrameOutput(const render::FrameOutput& output);
    void NoteScanProgress();
    void NoteAnimationChanged();
    // Frames a write would replace: those written this run and those an earlier list names (file
    // names without extension).
    std::set<std::string>& earlierFrames() { return earlierFrames_; }

    // The colour mode changed (true: 256 colours).
    std::function<void(bool)> onColourMode;
    // A written frame added an entry to the list the MUGEN SFF group keeps.
    std::function<void()> onListEntry;

protected:
    void OnCommand(int k) override;
    void OnSwitch(int k, widgets::CheckValue value) override;

private:
    bool reportLock_ = false;
    std::set<std::string> earlierFrames_;
    // How many frames Auto Scan replaced in the animation it scans; the animation whose finished
    // scan the status line shows (-2: none).
    int replacedInScan_ = 0;
    std::int32_t finishedScan_ = -2;
};

}  // namespace tev::app

#include "app/main_window.h"
#include "app/panels/actions_panel.h"
#include "app/panels/output_panel.h"
#include "app/panels/play_panel.h"
#include "app/panels/screen_panel.h"
#include "app/panels/sff_panel.h"
#include "app/panels/status_panel.h"
#include "app/panels/viewer_panel.h"
#include "app/rig_controller.h"
#include "platform/platform.h"
#include "widgets/list.h"
#include "widgets/text_box.h"

#include <array>

namespace tev::app {

namespace {

namespace keys = platform::keys;

// One key of the window: pressed as a key (a key code) or typed (a character, for keys whose place
// differs between keyboard layouts), what the help says of it, and what it does. `repeats` lets a
// held key act again on each repeat.
struct Shortcut {
    int key;
    const char* typed;
    const char* shown;
    const char* does;
    void (*act)(MainWindow&);
    bool repeats;
};

const std::array<Shortcut, 25> kShortcuts = {{
    {keys::kSpace, nullptr, "Space", "Pause", [](MainWindow& w) { w.play().PressSwitch(kSwitchPause); }, false},
    {0, ".", ".", "Step", [](MainWindow& w) { w.play().PressCommand(kCommandStep); }, true},
    {0, ",", ",", "Step back", [](MainWindow& w) { w.viewer().StepBack(); }, true},
    {keys::kHome, nullptr, "Home", "Tick 0", [](MainWindow& w) { w.viewer().GoToFirstTick(); }, false},
    {'F', nullptr, "F", "Fit cycle in view", [](MainWindow& w) { w.viewer().FitPreview(); }, false},
    // Help only: what the numbers at the top of the preview count. No key types an empty text.
    {0, "", "[n] [fps]", "Frames drawn; rate", [](MainWindow&) {}, false},
    {'W', nullptr, "W", "Write a frame", [](MainWindow& w) { w.output().PressCommand(kCommandWriteFrames); }, false},
    {'A', nullptr, "A", "Auto Scan", [](MainWindow& w) { w.output().PressSwitch(kSwitchAutoScan); }, false},
    {'R', nullptr, "R", "Reset the view", [](MainWindow& w) { w.screen().PressCommand(kCommandResetView); }, false},
    {'M', nullptr, "M", "Mask", [](MainWindow& w) { w.play().PressSwitch(kSwitchMask); }, false},
    {'O', nullptr, "O", "Onion skin", [](MainWindow& w) { w.viewer().PressSwitch(kSwitchOnion); }, false},
    {'B', nullptr, "B", "Collision boxes", [](MainWindow& w) { w.viewer().PressSwitch(kSwitchBoxes); }, false},
    {keys::kUp, nullptr, "Up", "Action above", [](MainWindow& w) { w.actions().List1().KeyDown(keys::kUp, 0, false); }, true},
    {keys::kDown, nullptr, "Down", "Action below", [](MainWindow& w) { w.actions().List1().KeyDown(keys::kDown, 0, false); },
     true},
    {'E', nullptr, "E", "Rig editor; Ctrl+Z/Y, Ctrl+S", [](MainWindow& w) { w.rig().Open(); }, false},
    {keys::kF5, nullptr, "F5", "Reload", [](MainWindow& w) { w.ReloadDefinition(); }, false},
    {keys::kF2, nullptr, "F2", "The definition's warnings",
     [](MainWindow& w) { w.status().ShowWarnings(!w.status().Warnings().Visible()); }, false},
    // The magnifier, on the main keyboard and on the keypad.
    {keys::kOemPlus, nullptr, "+, -, 0", "Magnify; 0: 1x", [](MainWindow& w) { w.viewer().StepPreviewZoom(1); }, true},
    {keys::kAdd, nullptr, nullptr, nullptr, [](MainWindow& w) { w.viewer().StepPreviewZoom(1); }, true},
    {keys::kOemMinus, nullptr, nullptr, nullptr, [](MainWindow& w) { w.viewer().StepPreviewZoom(-1); }, true},
    {keys::kSubtract, nullptr, nullptr, nullptr, [](MainWindow& w) { w.viewer().StepPreviewZoom(-1); }, true},
    {'0', nullptr, nullptr, nullptr, [](MainWindow& w) { w.viewer().StepPreviewZoom(0); }, false},
    {keys::kNumpad0, nullptr, nullptr, nullptr, [](MainWindow& w) { w.viewer().StepPreviewZoom(0); }, false},
    {keys::kF1, nullptr, "F1, ?", "These keys; Esc closes",
     [](MainWindow& w) { w.viewer().ShowKeyHelp(!w.viewer().KeyHelp().Visible()); }, false},
    {0, "?", nullptr, nullptr, [](MainWindow& w) { w.viewer().ShowKeyHelp(!w.viewer().KeyHelp().Visible()); }, false},
}};

const Shortcut* Find(const platform::Event& e) {
    for (const Shortcut& s : kShortcuts) {
        if (e.type == platform::EventType::TextInput ? (s.typed != nullptr && e.text == s.typed)
                                                     : (s.typed == nullptr && s.key == e.key)) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<HelpPanel::Line> KeyHelpLines() {
    std::vector<HelpPanel::Line> lines;
    for (const Shortcut& s : kShortcuts) {
        if (s.shown != nullptr) lines.emplace_back(s.shown, s.does);
    }
    return lines;
}

bool MainWindow::HandleKey(const platform::Event& e) {
    // Esc cancels a running Build SFF first, wherever the focus is.
    if (e.type == platform::EventType::KeyDown && e.key == keys::kEscape && sff().BuildRunning()) {
        sff().CancelBuildSff();
        return true;
    }
    // The name field keeps its typing; Esc leaves it, so that the keys reach the window.
    if (dynamic_cast<widgets::Text*>(form.focus()) != nullptr) {
        if (e.type == platform::EventType::KeyDown && e.key == keys::kEscape) {
            form.SetFocus(nullptr);
            return true;
        }
        return false;
    }
    if (e.type == platform::EventType::KeyDown && e.key == keys::kEscape && viewer().KeyHelp().Visible()) {
        viewer().ShowKeyHelp(false);
        return true;
    }
    if (status().Warnings().Visible() && e.type == platform::EventType::KeyDown) {
        if (e.key == keys::kEscape) {
            status().ShowWarnings(false);
            return true;
        }
        if (e.key == 'C' && (e.shift & platform::kCtrlKey) != 0) {
            status().CopyWarnings();
            return true;
        }
    }
    if (rig_->HandleKey(e)) return true;
    // With Ctrl or Alt held a key is not one of these.
    if ((e.shift & (platform::kCtrlKey | platform::kAltKey)) != 0) return false;
    const Shortcut* shortcut = Find(e);
    if (shortcut == nullptr) return false;
    // The release is kept from the focused control too, so that a focused button does not take
    // Space as its own click.
    if (e.type == platform::EventType::KeyUp) return true;
    if (e.repeat && !shortcut->repeats) return true;
    shortcut->act(*this);
    return true;
}

}  // namespace tev::app

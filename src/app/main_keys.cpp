#include "app/main_window.h"

#include <array>

namespace tev::app {

using widgets::CheckValue;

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

const std::array<Shortcut, 24> kShortcuts = {{
    {keys::kSpace, nullptr, "Space", "Pause", [](MainWindow& w) { w.PressSwitch(kSwitchPause); }, false},
    {0, ".", ".", "Step", [](MainWindow& w) { w.PressCommand(kCommandStep); }, true},
    {0, ",", ",", "Step back", [](MainWindow& w) { w.StepBack(); }, true},
    {keys::kHome, nullptr, "Home", "Tick 0", [](MainWindow& w) { w.GoToFirstTick(); }, false},
    {'F', nullptr, "F", "Fit cycle in view", [](MainWindow& w) { w.FitPreview(); }, false},
    // Help only: what the numbers at the top of the preview count. No key types an empty text.
    {0, "", "[n] [fps]", "Frames drawn; rate", [](MainWindow&) {}, false},
    {'W', nullptr, "W", "Write a frame", [](MainWindow& w) { w.PressCommand(kCommandWriteFrames); }, false},
    {'A', nullptr, "A", "Auto Scan", [](MainWindow& w) { w.PressSwitch(kSwitchAutoScan); }, false},
    {'R', nullptr, "R", "Reset the view", [](MainWindow& w) { w.PressCommand(kCommandResetView); }, false},
    {'M', nullptr, "M", "Mask", [](MainWindow& w) { w.PressSwitch(kSwitchMask); }, false},
    {'O', nullptr, "O", "Onion skin", [](MainWindow& w) { w.PressSwitch(kSwitchOnion); }, false},
    {'B', nullptr, "B", "Collision boxes", [](MainWindow& w) { w.PressSwitch(kSwitchBoxes); }, false},
    {keys::kUp, nullptr, "Up", "Action above", [](MainWindow& w) { w.List1->KeyDown(keys::kUp, 0, false); }, true},
    {keys::kDown, nullptr, "Down", "Action below", [](MainWindow& w) { w.List1->KeyDown(keys::kDown, 0, false); },
     true},
    {keys::kF5, nullptr, "F5", "Reload", [](MainWindow& w) { w.ReloadDefinition(); }, false},
    {keys::kF2, nullptr, "F2", "The definition's warnings",
     [](MainWindow& w) { w.ShowWarnings(!w.Warnings->Visible()); }, false},
    // The magnifier, on the main keyboard and on the keypad.
    {keys::kOemPlus, nullptr, "+, -, 0", "Magnify; 0: 1x", [](MainWindow& w) { w.StepPreviewZoom(1); }, true},
    {keys::kAdd, nullptr, nullptr, nullptr, [](MainWindow& w) { w.StepPreviewZoom(1); }, true},
    {keys::kOemMinus, nullptr, nullptr, nullptr, [](MainWindow& w) { w.StepPreviewZoom(-1); }, true},
    {keys::kSubtract, nullptr, nullptr, nullptr, [](MainWindow& w) { w.StepPreviewZoom(-1); }, true},
    {'0', nullptr, nullptr, nullptr, [](MainWindow& w) { w.StepPreviewZoom(0); }, false},
    {keys::kNumpad0, nullptr, nullptr, nullptr, [](MainWindow& w) { w.StepPreviewZoom(0); }, false},
    {keys::kF1, nullptr, "F1, ?", "These keys; Esc closes",
     [](MainWindow& w) { w.ShowKeyHelp(!w.KeyHelp->Visible()); }, false},
    {0, "?", nullptr, nullptr, [](MainWindow& w) { w.ShowKeyHelp(!w.KeyHelp->Visible()); }, false},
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
    if (e.type == platform::EventType::KeyDown && e.key == keys::kEscape && build_) {
        CancelBuildSff();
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
    if (e.type == platform::EventType::KeyDown && e.key == keys::kEscape && KeyHelp->Visible()) {
        ShowKeyHelp(false);
        return true;
    }
    if (Warnings->Visible() && e.type == platform::EventType::KeyDown) {
        if (e.key == keys::kEscape) {
            ShowWarnings(false);
            return true;
        }
        if (e.key == 'C' && (e.shift & platform::kCtrlKey) != 0) {
            CopyWarnings();
            return true;
        }
    }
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

void MainWindow::ShowKeyHelp(bool shown) {
    if (shown) KeyHelp->Redraw();
    KeyHelp->SetVisible(shown);
}

void MainWindow::PressSwitch(int k) {
    widgets::CheckButton& check = *C2[static_cast<std::size_t>(k)];
    const CheckValue value = check.Value();
    if (!check.Visible() || IsLocked(value)) return;
    check.SetValue(value == CheckValue::Off ? CheckValue::On : CheckValue::Off);
    OptionSwitch(k);
}

void MainWindow::PressCommand(int k) {
    widgets::Button& button = *Command1[static_cast<std::size_t>(k)];
    if (!button.Visible() || !button.Enabled()) return;
    if (button.onClick) button.onClick();
}

}  // namespace tev::app

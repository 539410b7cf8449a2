/*
 * Keeps the Output group's switches, write button and status-line reports in step with the engine.
 * The switches set the engine's colour mode and Auto Scan. The write button asks the engine for
 * one frame, and ShowFrameWritten turns it back on unless Auto Scan runs or LockForReport has set
 * reportLock_, which only Loaded clears. NoteFrameOutput tells replacements apart by the stems in
 * earlierFrames_ and adds them to replacedInScan_ during Auto Scan. NoteScanProgress reports an
 * animation's finished scan once, remembered in finishedScan_ until NoteAnimationChanged or the
 * Auto Scan switch resets it.
 */
#include "app/panels/output_panel.h"

#include "anim/auto_scan.h"
#include "app/icons.h"
#include "app/main_controls.h"
#include "app/status_line.h"
#include "base/error.h"
#include "engine/engine.h"
#include "formats/sprite_list.h"
#include "widgets/button.h"

namespace tev::app {

using widgets::CheckValue;

namespace {

// No animation's finished scan has been reported yet, so NoteScanProgress may report the current
// one.
constexpr std::int32_t kNoScan = -2;

constexpr ControlRow kRows[] = {
    FrameRow(kFrameOutput, {2, 296, 93, 112}, "Output", kCaptionFrameOutput),
    SwitchRow(kSwitch256Colors, kFrameOutput, {4, 16, 85, 16}, "256 Color", kCaption256Colors, CheckValue::On),
    SwitchRow(kSwitchSystemPalette, kFrameOutput, {4, 33, 85, 16}, "System Pal", kCaptionSystemPalette,
              CheckValue::Off),
    SwitchRow(kSwitchTrueColor, kFrameOutput, {4, 50, 85, 16}, "True Color", kCaptionTrueColor, CheckValue::Off),
    CommandRow(kCommandWriteFrames, kFrameOutput, {4, 68, 85, 23}, kCaptionWriteFrames, false),
    SwitchRow(kSwitchAutoScan, kFrameOutput, {4, 93, 85, 16}, "Auto Scan", kCaptionAutoScan, CheckValue::OffLocked),
};

std::string Replaced(int n) {
    // Zero or a negative count gives an empty part, which Details drops; 3 gives "replaced 3
    // earlier frames".
    if (n <= 0) return "";
    return "replaced " + Counted(static_cast<std::size_t>(n), "earlier frame", "earlier frames");
}

// " (a; b)" of the parts that are not empty, or nothing.
std::string Details(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        // For example, {"group 1, image 2", "replaced 1 earlier frame"} gives " (group 1, image 2;
        // replaced 1 earlier frame)".
        text += (text.empty() ? " (" : "; ") + part;
    }
    // When every part is empty the result is "", with no brackets.
    return text.empty() ? text : text + ")";
}

}  // namespace

OutputPanel::OutputPanel(const PanelContext& context) : Panel(context, kRows) {}

void OutputPanel::Start() {
    const auto& view = engine_.view();
    // The 256-colour switch's design value sets the mode, and any value but Off counts as on. The
    // system palette setting stays as the engine has it.
    engine_.SetColourMode(C2(kSwitch256Colors).Value() != CheckValue::Off, engine_.view().UseSystemPalette);
    // A depth above 16 bits shows as locked on, anything else as locked off. OptionSwitch ignores
    // locked values, and PressSwitch will not toggle them.
    C2(kSwitchTrueColor).SetValue(view.ScreenInfo.bitsPerPixel > 16 ? CheckValue::OnLocked : CheckValue::OffLocked);
    Command1(kCommandWriteFrames).SetPicture(WriteIcon());
}

void OutputPanel::LoadStarting() { Command1(kCommandWriteFrames).SetEnabled(false); }

void OutputPanel::Loaded() {
    // A new load lifts the report lock, so ShowFrameWritten may turn the write button on again.
    reportLock_ = false;
    Command1(kCommandWriteFrames).SetEnabled(true);
    C2(kSwitchAutoScan).SetVisible(true);
    // Auto Scan changes from its design value, OffLocked, to a plain Off that the user can click.
    C2(kSwitchAutoScan).SetValue(CheckValue::Off);
}

void OutputPanel::LockForReport() {
    C2(kSwitchAutoScan).SetValue(CheckValue::OffLocked);
    // The engine's pending frame request and its Auto Scan are stopped too, not only the controls
    // that start them.
    engine_.CancelFrameRequest();
    engine_.SetAutoScan(false);
    Command1(kCommandWriteFrames).SetEnabled(false);
    reportLock_ = true;
}

void OutputPanel::ShowFrameWritten() {
    Command1(kCommandWriteFrames).SetEnabled(!engine_.view().AutoScan && !reportLock_);
    C2(kSwitchTrueColor).SetValue(engine_.view().ScreenInfo.bitsPerPixel > 16 ? CheckValue::OnLocked
                                                                             : CheckValue::OffLocked);
}

void OutputPanel::NoteFrameOutput(const render::FrameOutput& output) {
    // A frame that could not be written was reported; nothing was replaced.
    if (output.path.empty()) return;
    // set::insert returns false in second when the stem is already present. So "a.bmp" written
    // after an earlier "a.pcx" counts as replaced, because both have the stem "a".
    const bool replaced = !earlierFrames_.insert(FrameStem(output.fileName)).second;
    int shownReplaced = replaced ? 1 : 0;
    // During Auto Scan the line shows the scan's running total rather than this frame's 0 or 1.
    if (engine_.view().AutoScan) {
        replacedInScan_ += shownReplaced;
        shownReplaced = replacedInScan_;
    }
    std::string entry;
    if (!output.listEntry.empty()) {
        // onListEntry fires only when the engine's list is on and this frame produced a list
        // entry.
        if (engine_.ListOn() && onListEntry) onListEntry();
        try {
            const formats::SpriteListEntry sprite = formats::ParseSpriteEntry(output.listEntry, 1, output.fileName);
            entry = "group " + std::to_string(sprite.group) + ", image " + std::to_string(sprite.image);
        } catch (const Error&) {
            // The frame went out; only its numbers are left out of the line.
        }
    }
    // For example: "wrote pic/x.bmp (group 0, image 1; replaced 1 earlier frame)".
    host_.statusLine().Show("wrote pic/" + output.fileName + Details({entry, Replaced(shownReplaced)}));
}

void OutputPanel::NoteScanProgress() {
    const model::CharacterModel& model = engine_.model();
    // With no animation, or with this animation's finish already shown, there is nothing new to
    // report.
    if (!model.HasCurrentAnim() || finishedScan_ == model.CurrentAnim) return;
    const anim::ScanSchedule& schedule = engine_.animation().scanState.schedule;
    // The schedule describes the animation once the step has scanned it; it is finished when none
    // of its entries can fire any more.
    if (schedule.stale || schedule.anim != model.CurrentAnim || anim::ScanEntriesLeft(engine_.animation().scanState) > 0) {
        return;
    }
    const model::AnimSetType& set = model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)];
    const std::size_t entries = model::ScanEntryCount(set);
    std::size_t done = 0;
    // Counts the entries that the scan state marks done, which gives e.g. "3 of 5 frames written".
    for (std::size_t i = 0; i < entries; ++i) done += anim::ScanEntryDone(engine_.animation().scanState, model.CurrentAnim, i) ? 1 : 0;
    // A scan that wrote nothing is not reported and not remembered, so it can still be reported
    // later.
    if (done == 0) return;
    // Set before showing, so later calls for the same animation return at the first check.
    finishedScan_ = model.CurrentAnim;
    const std::string& name = model.Anim[static_cast<std::size_t>(model.CurrentAnim)].name;
    host_.statusLine().Show(name + ": " + std::to_string(done) + " of " + Counted(entries, "frame", "frames") +
                                " written" + Details({Replaced(replacedInScan_)}),
                            true);
}

void OutputPanel::NoteAnimationChanged() {
    // For a new animation, the counting starts afresh and the lasting finish line is cleared.
    finishedScan_ = kNoScan;
    replacedInScan_ = 0;
    host_.statusLine().ClearLasting();
}

void OutputPanel::OnCommand(int k) {
    if (k != kCommandWriteFrames) return;
    // Disabled at once, so a second click cannot ask for another frame before ShowFrameWritten
    // turns the button back on.
    Command1(kCommandWriteFrames).SetEnabled(false);
    engine_.RequestFrame();
}

void OutputPanel::OnSwitch(int k, CheckValue value) {
    const auto& view = engine_.view();
    switch (k) {
        case kSwitchAutoScan:
            engine_.SetAutoScan(value != CheckValue::Off);
            // view is a reference, so AutoScan here is the state SetAutoScan has just set.
            Command1(kCommandWriteFrames).SetEnabled(!view.AutoScan);
            // A new scan counts its own replaced frames and says again when it is finished.
            finishedScan_ = kNoScan;
            replacedInScan_ = 0;
            break;
        case kSwitch256Colors:
            engine_.SetColourMode(value == CheckValue::On, engine_.view().UseSystemPalette);
            // Use256Colors is read through the same reference, so it is the mode just set.
            if (onColourMode) onColourMode(view.Use256Colors);
            break;
        // The system palette switch keeps the current 256-colour setting and changes only the
        // palette choice.
        case kSwitchSystemPalette: engine_.SetColourMode(engine_.view().Use256Colors, value == CheckValue::On); break;
        default: break;  // the display depth indicator cannot be changed
    }
}

}  // namespace tev::app

#include "app/main_window.h"
#include "anim/auto_scan.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "formats/sff_list.h"
#include "formats/sprite_list.h"

namespace tev::app {

namespace {

constexpr std::int32_t kNoScan = -2;

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A frame's name without its extension: the list names BMP frames with ".pcx", as sffmaker wants.
std::string FrameStem(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }

std::string Replaced(int n) {
    if (n <= 0) return "";
    return "replaced " + Counted(static_cast<std::size_t>(n), "earlier frame", "earlier frames");
}

// " (a; b)" of the parts that are not empty, or nothing.
std::string Details(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        text += (text.empty() ? " (" : "; ") + part;
    }
    return text.empty() ? text : text + ")";
}

}  // namespace

void MainWindow::NoteFrameOutput(const render::FrameOutput& output) {
    // A frame that could not be written was reported; nothing was replaced.
    if (output.path.empty()) return;
    const bool replaced = !earlierFrames_.insert(FrameStem(output.fileName)).second;
    int shownReplaced = replaced ? 1 : 0;
    if (engine.view().AutoScan) {
        replacedInScan_ += shownReplaced;
        shownReplaced = replacedInScan_;
    }
    std::string entry;
    if (!output.listEntry.empty()) {
        if (engine.ListOn()) ++listEntries_;
        try {
            const formats::SpriteListEntry sprite = formats::ParseSpriteEntry(output.listEntry, 1, output.fileName);
            entry = "group " + std::to_string(sprite.group) + ", image " + std::to_string(sprite.image);
        } catch (const Error&) {
            // The frame went out; only its numbers are left out of the line.
        }
    }
    Status->Show("wrote pic/" + output.fileName + Details({entry, Replaced(shownReplaced)}));
}

void MainWindow::NoteScanProgress() {
    const model::CharacterModel& model = engine.model();
    if (!model.HasCurrentAnim() || finishedScan_ == model.CurrentAnim) return;
    const anim::ScanSchedule& schedule = engine.animation().scanState.schedule;
    // The schedule describes the animation once the step has scanned it; it is finished when none
    // of its entries can fire any more.
    if (schedule.stale || schedule.anim != model.CurrentAnim || anim::ScanEntriesLeft(engine.animation().scanState) > 0) {
        return;
    }
    const model::AnimSetType& set = model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)];
    const std::size_t entries = model::ScanEntryCount(set);
    std::size_t done = 0;
    for (std::size_t i = 0; i < entries; ++i) done += anim::ScanEntryDone(engine.animation().scanState, model.CurrentAnim, i) ? 1 : 0;
    if (done == 0) return;
    finishedScan_ = model.CurrentAnim;
    const std::string& name = model.Anim[static_cast<std::size_t>(model.CurrentAnim)].name;
    Status->Show(name + ": " + std::to_string(done) + " of " + Counted(entries, "frame", "frames") + " written" +
                     Details({Replaced(replacedInScan_)}),
                 true);
}

void MainWindow::NoteAnimationChanged() {
    finishedScan_ = kNoScan;
    replacedInScan_ = 0;
    Status->ClearLasting();
}

namespace {

// What a list file holds: its entries, and whether it names frames at all. A list edited into
// something the reader refuses still counts as naming frames when it has a line that is not a
// comment, so that a backup keeps it; its names are not known.
struct ListedFrames {
    std::vector<formats::SpriteListEntry> entries;
    bool namesFrames = false;
};

// Reads the list and adds the frames it names to `earlierFrames`.
ListedFrames NoteListed(std::string_view bytes, const std::string& shown, std::set<std::string>& earlierFrames) {
    try {
        ListedFrames listed{formats::ReadSpriteList(bytes, shown), false};
        listed.namesFrames = !listed.entries.empty();
        for (const formats::SpriteListEntry& entry : listed.entries) earlierFrames.insert(FrameStem(entry.fileName));
        return listed;
    } catch (const Error&) {
        for (const std::string& line : SplitLines(DecodeText(bytes).text)) {
            if (!line.empty() && line[0] != ';' && line.find_first_not_of(" \t\r") != std::string::npos) {
                return {{}, true};
            }
        }
        return {};
    }
}

}  // namespace

bool MainWindow::NoteListedFrames(const std::filesystem::path& list) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(list, ec)) return false;
    const std::string shown = "pic/" + list.filename().string();
    return NoteListed(ReadFileBytes(list, shown), shown, earlierFrames_).namesFrames;
}

std::optional<std::size_t> MainWindow::BackUpList() {
    const std::string name = render::ListFileName(engine.model().ResName);
    const std::filesystem::path list = appFolder / "pic" / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(list, ec)) return std::nullopt;
    const std::string shown = "pic/" + name;
    const std::string bytes = ReadFileBytes(list, shown);
    const ListedFrames listed = NoteListed(bytes, shown, earlierFrames_);
    if (!listed.namesFrames) return std::nullopt;
    WriteFileAtomically(list.string() + ".bak", bytes, shown + ".bak");
    return listed.entries.size();
}

void MainWindow::BuildWarningPanel() {
    Warnings = std::make_unique<WarningPanel>(form, "Copy", "Close");
    Warnings->onCopy = [this] { CopyWarnings(); };
    Warnings->onClose = [this] { ShowWarnings(false); };
    Status->onClick = [this] { ShowWarnings(true); };
    Resize();
}

void MainWindow::NoteWarnings() {
    const std::vector<model::Warning>& warnings = engine.report().warnings;
    std::vector<std::string> texts;
    for (const model::Warning& w : warnings) texts.push_back("warning " + std::to_string(w.number) + ": " + w.text);
    Warnings->SetWarnings(Counted(warnings.size(), "warning", "warnings") + " of chars/" + watchedDefinition_ +
                              " (each leaves the character as loaded)",
                          std::move(texts));
    if (warnings.empty()) {
        ShowWarnings(false);
        return;
    }
    Status->Show(WarningCount(), true);
}

std::string MainWindow::WarningCount() const {
    return Counted(engine.report().warnings.size(), "warning", "warnings") + ": F2 or a click here lists them";
}

void MainWindow::ShowWarnings(bool shown) {
    if (shown && Warnings->texts().empty()) return;
    if (shown) {
        // Above every control, the part switches a load makes among them, with its buttons above it.
        form.BringToFront(*Warnings);
        form.BringToFront(*Warnings->Copy);
        form.BringToFront(*Warnings->Close);
        Warnings->Redraw();
    }
    Warnings->SetVisible(shown);
}

void MainWindow::CopyWarnings() { platform.SetClipboardText(Warnings->PlainText()); }

}  // namespace tev::app

#include "app/panels/sff_panel.h"

#include "app/main_controls.h"
#include "app/message_box.h"
#include "app/sliced_work.h"
#include "app/status_line.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "engine/engine.h"
#include "formats/frame_codec.h"
#include "formats/sff_list.h"
#include "formats/sprite_list.h"
#include "platform/platform.h"
#include "render/part_image.h"
#include "widgets/button.h"
#include "widgets/option_buttons.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace tev::app {

using widgets::CheckValue;

namespace {

// The group's second row is the window's last: the frame ends 5 pixels above the window's bottom
// edge, as it did with the list switch alone. The caption file has no entries for the frame format
// and Build SFF, so they keep the captions given here (the format's are the codecs' names).
constexpr ControlRow kRows[] = {
    FrameRow(kFrameSffList, {2, 415, 227, 55}, "MUGEN SFF", kCaptionFrameSffList, false),
    SwitchRow(kSwitchSffList, kFrameSffList, {4, 16, 218, 16}, "MUGEN SFF bat output...", kCaptionListSwitch,
              CheckValue::Off),
    SingleRow(ControlRow::Kind::FormatChoice, kFrameSffList, {4, 33, 134, 16}),
    CommandRow(kCommandBuildSff, kFrameSffList, {142, 33, 80, 16}, kNoCaption, true, "Build SFF"),
};

// The codec the format choice's option stands for: the table's entry of that place.
const formats::FrameCodec& ChosenCodec(int option) {
    return formats::FrameCodecs()[static_cast<std::size_t>(option)];
}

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

// The first line of Build SFF's notice: what was written.
std::string WrittenLine(const CharacterArchive& archive, const CharacterArchiveFiles& files) {
    return Counted(archive.frames.size(), "frame", "frames") + " and " + files.listShown + "; " + files.sffShown +
           ": " + Counted(static_cast<std::size_t>(archive.sff.stored), "sprite", "sprites") + " stored, " +
           std::to_string(archive.sff.linked) + " linked; " + files.airShown + ": " +
           Counted(archive.actions, "action", "actions") + "; " + files.sheetShown;
}

// The second line of Build SFF's failure: what was written before it failed.
std::string PartlyWritten(const InstalledParts& installed, const CharacterArchiveFiles& files) {
    if (installed.frames == 0) return "Nothing was written";
    std::string written = Counted(installed.frames, "frame was", "frames were") + " written";
    if (installed.list) written += ", " + files.listShown;
    if (installed.sff) written += ", " + files.sffShown;
    if (installed.air) written += ", " + files.airShown;
    const std::string& missing = !installed.list ? files.listShown
                                 : !installed.sff ? files.sffShown
                                 : !installed.air ? files.airShown
                                                  : files.sheetShown;
    return written + "; " + missing + " was not";
}

}  // namespace

SffPanel::SffPanel(const PanelContext& context, std::set<std::string>& earlierFrames)
    : Panel(context, kRows), earlierFrames_(earlierFrames) {}

SffPanel::~SffPanel() = default;

void SffPanel::LoadStarting() {
    C2(kSwitchSffList).SetValue(CheckValue::Off);
    definition_.clear();
}

void SffPanel::Loaded(const std::string& definition) { definition_ = definition; }

void SffPanel::ShowGroup(bool shown) { AXFrame(kFrameSffList).SetVisible(shown); }

void SffPanel::LockForReport() {
    C2(kSwitchSffList).SetValue(CheckValue::Off);
    engine_.SwitchListOff();
    ShowGroup(false);
}

void SffPanel::Unload() {
    // A Build SFF still running ends unwritten with the program.
    build_.reset();
    engine_.SwitchListOff();
    Panel::Unload();
}

void SffPanel::AddControl(const ControlRow& row, widgets::Control* parent) {
    if (row.kind != ControlRow::Kind::FormatChoice) return;
    formatChoice_ = std::make_unique<widgets::OptionButtons>(form_, parent);
    formatChoice_->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    std::vector<std::string> captions;
    for (const formats::FrameCodec& codec : formats::FrameCodecs()) {
        std::string caption(codec.name);
        std::ranges::transform(caption, caption.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        captions.push_back(std::move(caption));
    }
    formatChoice_->SetOptions(std::move(captions));
    formatChoice_->onChange = [this](int option) { engine_.SetFrameFormat(ChosenCodec(option)); };
}

void SffPanel::FollowColourMode(bool use256Colors) {
    const std::span<const formats::FrameCodec> codecs = formats::FrameCodecs();
    for (std::size_t i = 0; i < codecs.size(); ++i) {
        formatChoice_->SetLocked(static_cast<int>(i), !use256Colors && !codecs[i].takesTrueColor);
    }
}

bool SffPanel::NoteListedFrames(const std::filesystem::path& list) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(list, ec)) return false;
    const std::string shown = "pic/" + list.filename().string();
    return NoteListed(ReadFileBytes(list, shown), shown, earlierFrames_).namesFrames;
}

std::optional<std::size_t> SffPanel::BackUpList() {
    const std::string name = render::ListFileName(engine_.model().ResName);
    const std::filesystem::path list = context_.appFolder / "pic" / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(list, ec)) return std::nullopt;
    const std::string shown = "pic/" + name;
    const std::string bytes = ReadFileBytes(list, shown);
    const ListedFrames listed = NoteListed(bytes, shown, earlierFrames_);
    if (!listed.namesFrames) return std::nullopt;
    WriteFileAtomically(list.string() + ".bak", bytes, shown + ".bak");
    return listed.entries.size();
}

void SffPanel::OnCommand(int k) {
    if (k == kCommandBuildSff) BuildSff();
}

void SffPanel::OnSwitch(int k, CheckValue value) {
    if (k == kSwitchSffList && value == CheckValue::On) {
        SwitchListOn(C2(kSwitchSffList));
    } else if (k == kSwitchSffList) {
        engine_.SwitchListOff();
        host_.statusLine().Show("list: " + Counted(listEntries_, "entry", "entries"));
    }
}

void SffPanel::SwitchListOn(widgets::CheckButton& check) {
    // The list about to be started replaces the one of its name: one that names frames is copied
    // first, and when that fails nothing is replaced.
    std::optional<std::size_t> kept;
    try {
        kept = BackUpList();
    } catch (const Error& e) {
        check.SetValue(CheckValue::Off);
        const std::string list = "pic/" + render::ListFileName(engine_.model().ResName);
        host_.ShowMessage({MessageKind::Failure, e.number(), check.Caption(),
                           {e.description(), "The list was not switched on; " + list + " is as it was"}});
        return;
    }
    // A list that cannot be created is reported by the switch-on, and the switch goes back off so
    // that it never shows a list that is not being written.
    if (!engine_.SwitchListOn()) {
        check.SetValue(CheckValue::Off);
        return;
    }
    listEntries_ = 0;
    std::string text = "list: 0 entries";
    if (kept) {
        text += " (the earlier list, " + Counted(*kept, "entry", "entries") + ", is kept in pic/" +
                render::ListFileName(engine_.model().ResName) + ".bak)";
    }
    host_.statusLine().Show(text);
}

void SffPanel::BuildSff() {
    if (build_) {
        CancelBuildSff();
        return;
    }
    if (definition_.empty()) return;
    buildFiles_ = ArchiveFiles(context_.appFolder, engine_.model().ResName);
    StagingFolder::RemoveLeftOver(buildFiles_.pic);
    const auto& view = engine_.view();
    ArchiveSettings settings;
    settings.previewWidth = view.ScreenInfo.width;
    settings.previewHeight = view.ScreenInfo.height;
    settings.use256Colors = view.Use256Colors;
    settings.systemPalette = view.UseSystemPalette;
    settings.format = &ChosenCodec(formatChoice_->Chosen());
    // The work owns copies of all it reads; it hands the archive over through the shared result.
    auto result = std::make_shared<std::optional<CharacterArchive>>();
    buildResult_ = result;
    build_ = std::make_unique<SlicedWork>([result, folder = context_.appFolder, definition = definition_,
                                           files = buildFiles_, settings](SlicedWork::Steps& steps) {
        *result = BuildCharacterArchive(folder, definition, files, settings,
                                        {[&steps] { return steps.Checkpoint(); },
                                         [&steps](const std::string& text) { steps.Progress(text); }});
    });
    host_.statusLine().Show(Command1(kCommandBuildSff).Caption() + ": starting (Esc cancels)", true);
}

void SffPanel::CancelBuildSff() {
    if (!build_) return;
    build_.reset();
    buildResult_.reset();
    host_.statusLine().Show(Command1(kCommandBuildSff).Caption() + " cancelled: nothing was written");
}

void SffPanel::RunBuildSlice(std::uint32_t frameTick) {
    if (!build_) return;
    // The slice takes what is left until the next frame is due (the loop's 15 ms and the frame
    // delay since the last frame shown), so that the preview keeps its pace.
    constexpr double kFrameInterval = 15.0;
    const double left = kFrameInterval + static_cast<double>(engine_.view().FrameDelay) -
                        static_cast<double>(context_.platform.TickCount() - frameTick) - 1.0;
    const auto slice = std::min(workSlice_, std::chrono::microseconds(static_cast<std::int64_t>(
                                                std::clamp(left, 1.0, 1000.0) * 1000.0)));
    if (build_->RunSlice(slice)) {
        FinishBuildSff();
        return;
    }
    const std::string progress = build_->Progress();
    const std::string text = Command1(kCommandBuildSff).Caption() + ": " +
                             (progress.empty() ? std::string("starting") : progress) + " (Esc cancels)";
    if (text != host_.statusLine().text()) host_.statusLine().Show(text, true);
}

void SffPanel::FinishBuildSff() {
    const std::unique_ptr<SlicedWork> work = std::move(build_);
    const std::shared_ptr<std::optional<CharacterArchive>> result = std::move(buildResult_);
    const CharacterArchiveFiles& files = buildFiles_;
    const std::string title = Command1(kCommandBuildSff).Caption();
    host_.statusLine().Clear();
    // Every file was made, the frames and the list in a staging folder and the archive and the
    // animation file in memory, before any is put in place, so that a failure while they were made
    // leaves the earlier files as they were.
    InstalledParts installed;
    try {
        if (const std::exception_ptr failure = work->Failure()) std::rethrow_exception(failure);
        if (!*result) return;  // stopped, which only a cancel does
        const CharacterArchive& archive = **result;
        // The list written by the switch would go on into a file no longer in place: it ends here.
        const bool listWasOn = engine_.ListOn();
        if (listWasOn) {
            engine_.SwitchListOff();
            C2(kSwitchSffList).SetValue(CheckValue::Off);
        }
        InstallCharacterArchive(archive, files, installed);
        // The second line says what the export would have noted: the list switch ended, animations
        // left out and why, the first two of them and a count.
        std::vector<std::string> notes;
        if (listWasOn) notes.push_back("\"" + C2(kSwitchSffList).Caption() + "\" is now off");
        notes.insert(notes.end(), archive.notes.begin(), archive.notes.end());
        constexpr std::size_t kNotesShown = 2;
        std::string notesLine;
        for (std::size_t i = 0; i < notes.size() && i < kNotesShown; ++i) notesLine += (i > 0 ? "; " : "") + notes[i];
        if (notes.size() > kNotesShown) notesLine += "; and " + std::to_string(notes.size() - kNotesShown) + " more";
        const std::string writtenLine = WrittenLine(archive, files);
        result->reset();  // the staging folder goes
        host_.ShowMessage({MessageKind::Notice, 0, title, {writtenLine, notesLine}});
    } catch (const Error& e) {
        const std::string written = PartlyWritten(installed, files);
        if (result) result->reset();
        host_.ShowMessage({MessageKind::Failure, e.number(), title, {e.description(), written}});
    }
}

}  // namespace tev::app

#include "app/character_archive.h"
#include "app/definition_picker.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "base/error.h"
#include "base/files.h"
#include "formats/frame_codec.h"
#include "formats/sff_list.h"
#include "render/part_image.h"

#include <algorithm>
#include <exception>

namespace tev::app {

using widgets::CheckValue;

namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The frame format the format switch chooses: its own codec when on, else the default.
const formats::FrameCodec& SwitchedFrameCodec(CheckValue value) {
    static const formats::FrameCodec& own = *formats::FindFrameCodec("pcx");
    return value == CheckValue::On ? own : formats::DefaultFrameCodec();
}

}  // namespace

void MainWindow::LoadDefinition() { LoadNamed(Text1->GetText()); }

bool MainWindow::LoadNamed(const std::string& name) {
    watchedDefinition_ = name;
    loading_ = true;
    try {
        Command1[kCommandLoad]->SetEnabled(false);
        Command1[kCommandWriteFrames]->SetEnabled(false);
        C2[kSwitchSffList]->SetValue(CheckValue::Off);
        loadedDefinition_.clear();
        const std::int32_t reportsBefore = reportsShown;
        engine.Load(name, [this, reportsBefore](const model::DefinitionInfo& info) {
            LoadControls(info);
            // The reader shows the group as it reads the axis part, and a report the read raises
            // hides it again after that; the rest of the load leaves it so.
            if (reportsShown != reportsBefore) AXFrame[kFrameSffList]->SetVisible(false);
        });
        loadedDefinition_ = name;
        Command1[kCommandLoad]->SetEnabled(true);
    } catch (...) {
        // The load ends here; the engine stays halted and the write-frames button off, so the preview
        // keeps its last picture until a load succeeds. The error is shown as a handler's error is,
        // while loading_ still marks it as the load's.
        Command1[kCommandLoad]->SetEnabled(true);
        Guarded([] { throw; });
        loading_ = false;
        WatchLoadedFiles();
        NoteWarnings();
        return false;
    }
    loading_ = false;
    LoadBuildFile();
    WatchLoadedFiles();
    NoteAnimationChanged();
    NoteListedFrames(appFolder / "pic" / render::ListFileName(engine.model().ResName));
    NoteWarnings();
    return true;
}

void MainWindow::LoadBuildFile() {
    try {
        const engine::BuildFileLocation file = engine::BuildFileOf(appFolder, loadedDefinition_);
        engine.SetBuild(engine::LoadCharacterBuild(file.path, file.shown, false, engine.model()));
    } catch (...) {
        Guarded([] { throw; });
    }
}

void MainWindow::LoadControls(const model::DefinitionInfo& info) {
    const auto& view = engine.view();
    AXFrame[kFrameSffList]->SetVisible(info.showAxisGroup);
    // The pane is no larger than the window can grow to show of the image from its place.
    const ClientSize most = MaxClientSize();
    Pic_Ori->SetImage(&engine.pictures().partImage, most.width - kPartImageLeft, most.height - Pic_Ori->top());
    GrowForPartImage();

    RebuildLists();
    // The engine has reset the view; the sliders show it.
    PicScr1[kSliderAngle]->SetValue(static_cast<std::int32_t>(view.ViewAngle));
    PicScr1[kSliderZoom]->SetValue(view.ViewZoom);
    PicScr1[kSliderOffsetY]->SetValue(view.ViewOffsetY);
    PicScr1[kSliderOffsetX]->SetValue(view.ViewOffsetX);
    PartImageMouseMove(kRefreshMarks, 0, -1, -1);

    reportLock = false;
    Command1[kCommandWriteFrames]->SetEnabled(true);
    C2[kSwitchAutoScan]->SetVisible(true);
    C2[kSwitchAutoScan]->SetValue(CheckValue::Off);
    C2[kSwitchSpeedUp]->SetValue(CheckValue::Off);
    engine.SetFrameDelay(static_cast<float>(PicScr1[kSliderFrameDelay]->Value()));
    PicScr1[kSliderFrameDelay]->SetVisible(true);

    if (C2[kSwitchPause]->Value() == CheckValue::OffLocked) C2[kSwitchPause]->SetValue(CheckValue::Off);
    if (C2[kSwitchPause]->Value() == CheckValue::OnLocked) C2[kSwitchPause]->SetValue(CheckValue::On);
    engine.SetPaused(C2[kSwitchPause]->Value() != CheckValue::Off);
    Command1[kCommandStep]->SetEnabled(view.Paused);
}

void MainWindow::WriteFrames() {
    Command1[kCommandWriteFrames]->SetEnabled(false);
    engine.RequestFrame();
}

void MainWindow::BuildSff() {
    if (build_) {
        CancelBuildSff();
        return;
    }
    if (loadedDefinition_.empty()) return;
    buildFiles_ = ArchiveFiles(appFolder, engine.model().ResName);
    StagingFolder::RemoveLeftOver(buildFiles_.pic);
    const auto& view = engine.view();
    ArchiveSettings settings;
    settings.previewWidth = view.ScreenInfo.width;
    settings.previewHeight = view.ScreenInfo.height;
    settings.use256Colors = view.Use256Colors;
    settings.systemPalette = view.UseSystemPalette;
    settings.format = &SwitchedFrameCodec(C2[kSwitchPcx]->Value());
    // The work owns copies of all it reads; it hands the archive over through the shared result.
    auto result = std::make_shared<std::optional<CharacterArchive>>();
    buildResult_ = result;
    build_ = std::make_unique<SlicedWork>([result, folder = appFolder, definition = loadedDefinition_,
                                           files = buildFiles_, settings](SlicedWork::Steps& steps) {
        *result = BuildCharacterArchive(folder, definition, files, settings,
                                        {[&steps] { return steps.Checkpoint(); },
                                         [&steps](const std::string& text) { steps.Progress(text); }});
    });
    Status->Show(Command1[kCommandBuildSff]->Caption() + ": starting (Esc cancels)", true);
}

void MainWindow::CancelBuildSff() {
    if (!build_) return;
    build_.reset();
    buildResult_.reset();
    Status->Show(Command1[kCommandBuildSff]->Caption() + " cancelled: nothing was written");
}

void MainWindow::RunBuildSlice() {
    if (!build_) return;
    // The slice takes what is left until the next frame is due (the loop's 15 ms and the frame
    // delay since the last frame shown), so that the preview keeps its pace.
    constexpr double kFrameInterval = 15.0;
    const double left = kFrameInterval + static_cast<double>(engine.view().FrameDelay) -
                        static_cast<double>(platform.TickCount() - frameTick_) - 1.0;
    const auto slice = std::min(workSlice_, std::chrono::microseconds(static_cast<std::int64_t>(
                                                std::clamp(left, 1.0, 1000.0) * 1000.0)));
    if (build_->RunSlice(slice)) {
        FinishBuildSff();
        return;
    }
    const std::string progress = build_->Progress();
    const std::string text = Command1[kCommandBuildSff]->Caption() + ": " +
                             (progress.empty() ? std::string("starting") : progress) + " (Esc cancels)";
    if (text != Status->text()) Status->Show(text, true);
}

void MainWindow::FinishBuildSff() {
    const std::unique_ptr<SlicedWork> work = std::move(build_);
    const std::shared_ptr<std::optional<CharacterArchive>> result = std::move(buildResult_);
    const CharacterArchiveFiles& files = buildFiles_;
    const std::string title = Command1[kCommandBuildSff]->Caption();
    Status->Clear();
    // Every file was made, the frames and the list in a staging folder and the archive and the
    // animation file in memory, before any is put in place, so that a failure while they were made
    // leaves the earlier files as they were.
    InstalledParts installed;
    try {
        if (const std::exception_ptr failure = work->Failure()) std::rethrow_exception(failure);
        if (!*result) return;  // stopped, which only a cancel does
        const CharacterArchive& archive = **result;
        // The list written by the switch would go on into a file no longer in place: it ends here.
        const bool listWasOn = engine.ListOn();
        if (listWasOn) {
            engine.SwitchListOff();
            C2[kSwitchSffList]->SetValue(CheckValue::Off);
        }
        InstallCharacterArchive(archive, files, installed);
        // The first line says what was written; the second what the export would have noted: the
        // list switch ended, animations left out and why, the first two of them and a count.
        const std::string writtenLine =
            Counted(archive.frames.size(), "frame", "frames") + " and " + files.listShown + "; " + files.sffShown +
            ": " + Counted(static_cast<std::size_t>(archive.sff.stored), "sprite", "sprites") + " stored, " +
            std::to_string(archive.sff.linked) + " linked; " + files.airShown + ": " +
            Counted(archive.actions, "action", "actions");
        std::vector<std::string> notes;
        if (listWasOn) notes.push_back("\"" + C2[kSwitchSffList]->Caption() + "\" is now off");
        notes.insert(notes.end(), archive.notes.begin(), archive.notes.end());
        constexpr std::size_t kNotesShown = 2;
        std::string notesLine;
        for (std::size_t i = 0; i < notes.size() && i < kNotesShown; ++i) notesLine += (i > 0 ? "; " : "") + notes[i];
        if (notes.size() > kNotesShown) notesLine += "; and " + std::to_string(notes.size() - kNotesShown) + " more";
        result->reset();  // the staging folder goes
        ShowMessage({MessageKind::Notice, 0, title, {writtenLine, notesLine}});
    } catch (const Error& e) {
        std::string written = "Nothing was written";
        if (installed.frames > 0) {
            written = Counted(installed.frames, "frame was", "frames were") + " written";
            if (installed.list) written += ", " + files.listShown;
            if (installed.sff) written += ", " + files.sffShown;
            written += "; " + std::string(!installed.list ? files.listShown : !installed.sff ? files.sffShown : files.airShown) +
                       " was not";
        }
        if (result) result->reset();
        ShowMessage({MessageKind::Failure, e.number(), title, {e.description(), written}});
    }
}

void MainWindow::SingleStep() {
    engine.RequestStep();
}

void MainWindow::ResetView() {
    const auto& screen = engine.view().ScreenInfo;
    PicScr1[kSliderAngle]->SetValue(360);
    SliderChange(kSliderAngle);
    PicScr1[kSliderZoom]->SetValue(100);
    SliderChange(kSliderZoom);
    PicScr1[kSliderOffsetY]->SetValue(screen.height / 2);
    SliderChange(kSliderOffsetY);
    PicScr1[kSliderOffsetX]->SetValue(screen.width / 2);
    SliderChange(kSliderOffsetX);
}

void MainWindow::OpenPicker() {
    if (picker_) return;
    picker_ = std::make_unique<DefinitionPicker>(*this);
}

void MainWindow::OptionSwitch(int k) {
    widgets::CheckButton& check = *C2[static_cast<std::size_t>(k)];
    const CheckValue value = check.Value();
    if (value != CheckValue::Off && value != CheckValue::On) return;
    const auto& view = engine.view();
    switch (k) {
        case kSwitchMask: engine.SetShowMask(value == CheckValue::On); break;
        case kSwitchRotate: engine.SetShowRotate(value == CheckValue::On); break;
        case kSwitchPause:
            engine.SetPaused(value == CheckValue::On);
            Command1[kCommandStep]->SetEnabled(view.Paused);
            break;
        case kSwitchAutoScan:
            engine.SetAutoScan(value != CheckValue::Off);
            Command1[kCommandWriteFrames]->SetEnabled(!view.AutoScan);
            // A new scan counts its own replaced frames and says again when it is finished.
            finishedScan_ = -2;
            replacedInScan_ = 0;
            break;
        case kSwitchSpeedUp:
            if (value == CheckValue::On) {
                engine.SetFrameDelay(-15.0f);
                PicScr1[kSliderFrameDelay]->SetVisible(false);
            } else {
                engine.SetFrameDelay(static_cast<float>(PicScr1[kSliderFrameDelay]->Value()));
                PicScr1[kSliderFrameDelay]->SetVisible(true);
            }
            break;
        case kSwitch256Colors: {
            engine.SetColourMode(value == CheckValue::On, view.UseSystemPalette);
            // A codec that takes no true colour writes only in the 256-colour modes, so its switch
            // is greyed while the frames are true colour; it keeps its value for when 256 Color
            // comes back.
            widgets::CheckButton& pcx = *C2[kSwitchPcx];
            const bool checked = IsChecked(pcx.Value());
            if (view.Use256Colors || SwitchedFrameCodec(CheckValue::On).takesTrueColor) {
                pcx.SetValue(checked ? CheckValue::On : CheckValue::Off);
            } else {
                pcx.SetValue(checked ? CheckValue::OnLocked : CheckValue::OffLocked);
            }
            break;
        }
        case kSwitchSystemPalette: engine.SetColourMode(view.Use256Colors, value == CheckValue::On); break;
        case kSwitchTrueColor: break;  // the display depth indicator cannot be changed
        case kSwitchPcx:
            engine.SetFrameFormat(SwitchedFrameCodec(value));
            break;
        case kSwitchSffList:
            if (value == CheckValue::On) {
                SwitchListOn(check);
            } else {
                engine.SwitchListOff();
                Status->Show("list: " + Counted(listEntries_, "entry", "entries"));
            }
            break;
        case kSwitchReloadOnChange:
            if (value == CheckValue::Off) reloadPending_ = false;
            break;
        case kSwitchOnion:
            engine.SetOnionFrames(value == CheckValue::On ? PicScr1[kSliderOnionFrames]->Value() : 0);
            Status->Show(value == CheckValue::On ? OnionStatus() : "onion skin off");
            break;
        case kSwitchBoxes:
            engine.SetShowBoxes(value == CheckValue::On);
            Status->Show(value == CheckValue::On ? BoxesStatus() : "collision boxes off");
            break;
        default: break;
    }
}

std::string MainWindow::BoxesStatus() const {
    const engine::CharacterBuild& build = engine.build();
    return "collision boxes: hurt blue, attack red" +
           (build.FromFile() ? " (" + build.shown() + ")" : std::string(" (automatic: no build file)"));
}

std::string MainWindow::OnionStatus() const {
    const std::int32_t each = PicScr1[kSliderOnionFrames]->Value();
    const bool on = C2[kSwitchOnion]->Value() == CheckValue::On;
    return std::string(on ? "onion skin: " : "onion skin (off): ") +
           Counted(static_cast<std::size_t>(each), "frame", "frames") + " before and after (earlier blue, later orange)";
}

void MainWindow::SwitchListOn(widgets::CheckButton& check) {
    // The list about to be started replaces the one of its name: one that names frames is copied
    // first, and when that fails nothing is replaced.
    std::optional<std::size_t> kept;
    try {
        kept = BackUpList();
    } catch (const Error& e) {
        check.SetValue(CheckValue::Off);
        const std::string list = "pic/" + render::ListFileName(engine.model().ResName);
        ShowMessage({MessageKind::Failure, e.number(), check.Caption(),
                     {e.description(), "The list was not switched on; " + list + " is as it was"}});
        return;
    }
    // A list that cannot be created is reported by the switch-on, and the switch goes back off so
    // that it never shows a list that is not being written.
    if (!engine.SwitchListOn()) {
        check.SetValue(CheckValue::Off);
        return;
    }
    listEntries_ = 0;
    std::string text = "list: 0 entries";
    if (kept) {
        text += " (the earlier list, " + Counted(*kept, "entry", "entries") + ", is kept in pic/" +
                render::ListFileName(engine.model().ResName) + ".bak)";
    }
    Status->Show(text);
}

void MainWindow::PartHover(int i) {
    if (i < 0 || i >= model::kMaxParts) return;
    engine.HighlightPart(i + 1);
}

void MainWindow::PartClick(int i) {
    if (i < 0 || i >= model::kMaxParts) return;
    engine.SetPartShown(i + 1, Check1[static_cast<std::size_t>(i)]->Value() != CheckValue::Off);
    engine.HighlightPart(i + 1);
}

void MainWindow::ActionSelect() {
    SelectAnim(List1->ListIndex() - 1);
    NoteAnimationChanged();
}

void MainWindow::SliderChange(int k) {
    const auto& view = engine.view();
    const std::int32_t value = PicScr1[static_cast<std::size_t>(k)]->Value();
    switch (k) {
        case kSliderAngle: engine.SetAngle(static_cast<float>(value)); break;
        case kSliderFrameDelay: engine.SetFrameDelay(static_cast<float>(value)); break;
        case kSliderRed:
        case kSliderGreen:
        case kSliderBlue: {
            engine.SetBackground(static_cast<std::int32_t>(
                render::Rgb(PicScr1[kSliderRed]->Value(), PicScr1[kSliderGreen]->Value(), PicScr1[kSliderBlue]->Value())));
            break;
        }
        case kSliderZoom: engine.SetZoom(value); break;
        case kSliderOffsetY: engine.SetOffset(view.ViewOffsetX, value); break;
        case kSliderOffsetX: engine.SetOffset(value, view.ViewOffsetY); break;
        case kSliderOnionFrames:
            if (C2[kSwitchOnion]->Value() == CheckValue::On) engine.SetOnionFrames(value);
            Status->Show(OnionStatus());
            break;
        default: break;
    }
    Pump();
}

void MainWindow::NameFieldClick() { Text1->SelectFileName(); }

}  // namespace tev::app

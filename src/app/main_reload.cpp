#include "app/main_window.h"
#include "app/message_box.h"
#include "app/panels/actions_panel.h"
#include "app/panels/data_panel.h"
#include "app/panels/output_panel.h"
#include "app/panels/part_image_panel.h"
#include "app/panels/parts_panel.h"
#include "app/panels/play_panel.h"
#include "app/panels/screen_panel.h"
#include "app/panels/sff_panel.h"
#include "app/panels/status_panel.h"
#include "app/rig_controller.h"
#include "base/error.h"
#include "base/files.h"
#include "formats/sff_list.h"
#include "platform/file_watch.h"
#include "platform/platform.h"
#include "render/part_image.h"
#include "widgets/button.h"
#include "widgets/text_box.h"

#include <new>

namespace tev::app {

void MainWindow::LoadDefinition() { LoadNamed(data().Text1().GetText()); }

bool MainWindow::LoadNamed(const std::string& name) {
    reload_.definition = name;
    loading_ = true;
    rig_->LoadStarting();
    try {
        data().Command1(kCommandLoad).SetEnabled(false);
        output().LoadStarting();
        sff().LoadStarting();
        loadedDefinition_.clear();
        const std::int32_t reportsBefore = reportsShown;
        engine.Load(name, [this, reportsBefore](const model::DefinitionInfo& info) {
            LoadControls(info);
            // The reader shows the group as it reads the axis part, and a report the read raises
            // hides it again after that; the rest of the load leaves it so.
            if (reportsShown != reportsBefore) sff().ShowGroup(false);
        });
        loadedDefinition_ = name;
        sff().Loaded(name);
        data().Command1(kCommandLoad).SetEnabled(true);
    } catch (...) {
        // The load ends here; the engine stays halted and the write-frames button off, so the preview
        // keeps its last picture until a load succeeds. The error is shown as a handler's error is,
        // while loading_ still marks it as the load's.
        data().Command1(kCommandLoad).SetEnabled(true);
        Guarded([] { throw; });
        loading_ = false;
        WatchLoadedFiles();
        status().NoteWarnings(reload_.definition);
        return false;
    }
    loading_ = false;
    rig_->Loaded(name);
    LoadBuildFile();
    WatchLoadedFiles();
    output().NoteAnimationChanged();
    sff().NoteListedFrames(appFolder / "pic" / render::ListFileName(engine.model().ResName));
    status().NoteWarnings(reload_.definition);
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
    sff().ShowGroup(info.showAxisGroup);
    // The pane is no larger than the window can grow to show of the image from its place.
    const ClientSize most = MaxClientSize();
    partImage().ShowImage(most.width, most.height);
    GrowForPartImage();

    parts().Rebuild();
    actions().Rebuild();
    // The engine has reset the view; the sliders show it.
    screen().ShowView();
    partImage().PartImageMouseMove(PartImagePanel::kRefreshMarks, 0, -1, -1);
    output().Loaded();
    play().Loaded();
}

void MainWindow::ReloadDefinition() {
    rig_->Settle("Reload chars/" + reload_.definition + " and lose the rig edits? Save keeps them.",
                 [this] { ReloadLoaded(); });
}

void MainWindow::ReloadLoaded() {
    if (reload_.definition.empty()) {
        LoadDefinition();
        return;
    }
    // The load resets the view; the user's view comes back once it is done. The animation, the
    // part buttons and the pause switch are the load's own to keep.
    const SavedView view = screen().View();
    const std::string name = reload_.definition;
    if (!LoadNamed(name)) return;
    screen().RestoreView(view);
    if (engine.report().warnings.empty()) {
        statusLine().Show("reloaded " + name);
    } else {
        statusLine().Show("reloaded " + name + "; " + status().WarningCount(), true);
    }
}

std::vector<std::filesystem::path> MainWindow::LoadedFiles() const {
    // Every file a load of the definition reads, by its path: a change of any reloads it.
    const std::filesystem::path chars = appFolder / "chars";
    std::vector<std::filesystem::path> files = {ResolvePath(chars, reload_.definition)};
    if (!engine.model().ResName.empty()) files.push_back(ResolvePath(chars, engine.model().ResName));
    files.push_back(engine::BuildFileOf(appFolder, reload_.definition).path);
    return files;
}

void MainWindow::WatchLoadedFiles() {
    const std::filesystem::path definition = ResolvePath(appFolder / "chars", reload_.definition);
    std::vector<std::filesystem::path> files = reload_.files;
    if (loadedDefinition_ == reload_.definition) {
        files = LoadedFiles();
    } else if (reload_.files.empty() || reload_.files.front() != definition) {
        // A failed load of another definition watches that definition alone.
        files = {definition};
    }
    // Otherwise a failed reload watches what the last good load read, so that mending either
    // reloads. The same files are handed to the watch again all the same: it puts the watch back on
    // a folder of theirs that is there again.
    const bool changed = files != reload_.files;
    reload_.files = files;
    if (reload_.watch && !reload_.watch->SetFiles(files) && changed) {
        statusLine().Show("changes of chars/" + reload_.definition + " cannot be watched: F5 reloads it");
    }
}

bool MainWindow::ReadsCleanly(const std::string& name) {
    engine::Engine probe(appFolder);
    bool clean = true;
    probe.SetReportHandler([&clean](const model::ErrorReport&) { clean = false; });
    try {
        probe.Load(name);
    } catch (const Error&) {
        clean = false;
    } catch (const std::bad_alloc&) {
        clean = false;
    }
    return clean;
}

void MainWindow::WatchFiles() {
    if (!reload_.watch) return;
    const auto askAgain = [this] {
        reload_.pending = true;
        reload_.due = platform.TickCount() + kReloadDelay;
    };
    if (reload_.watch->TakeChanges() && data().ReloadsOnChange()) {
        askAgain();
        reload_.retried = false;
    }
    if (!reload_.pending || static_cast<std::int32_t>(platform.TickCount() - reload_.due) < 0) return;
    reload_.pending = false;

    // A file caught half-written reads with an error or a report, or changes again while it is read;
    // it is read again a moment later. Only a file that reads the same way twice in a row, with no
    // change in between, is loaded with its reports.
    const bool clean = ReadsCleanly(reload_.definition);
    if (reload_.watch->TakeChanges()) {
        askAgain();
        reload_.retried = false;
        return;
    }
    if (!clean && !reload_.retried) {
        askAgain();
        reload_.retried = true;
        return;
    }
    // The rig editor's own save changes nothing the engine does not hold already.
    if (rig_->IsOwnSave()) return;
    // The report of an earlier load of this definition has been answered by the change.
    if (messageBox_ && loadReportShown_) {
        UnloadMessageBox();
        form.SetEnabled(true);
    }
    Guarded([this] {
        rig_->Settle("chars/" + reload_.definition + " changed on disk. Save the rig edits over it?",
                     [this] { ReloadLoaded(); });
    });
}

}  // namespace tev::app

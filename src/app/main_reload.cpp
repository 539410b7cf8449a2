#include "app/main_window.h"
#include "app/message_box.h"
#include "base/error.h"
#include "base/files.h"

#include <new>

namespace tev::app {

void MainWindow::ReloadDefinition() {
    if (watchedDefinition_.empty()) {
        LoadDefinition();
        return;
    }
    // The load resets the view; the user's view comes back once it is done. The animation, the
    // part buttons and the pause switch are the load's own to keep.
    const auto& view = engine.view();
    const std::int32_t offsetX = view.ViewOffsetX;
    const std::int32_t offsetY = view.ViewOffsetY;
    const std::int32_t zoom = view.ViewZoom;
    const float angle = view.ViewAngle;
    const std::string name = watchedDefinition_;
    if (!LoadNamed(name)) return;

    const auto restore = [this](int slider, std::int32_t value) {
        PicScr1[static_cast<std::size_t>(slider)]->SetValue(value);
        return PicScr1[static_cast<std::size_t>(slider)]->Value();
    };
    const std::int32_t x = restore(kSliderOffsetX, offsetX);
    engine.SetOffset(x, restore(kSliderOffsetY, offsetY));
    engine.SetZoom(restore(kSliderZoom, zoom));
    // The angle keeps its fraction, which a turning view ("Rotate") has.
    restore(kSliderAngle, static_cast<std::int32_t>(angle));
    engine.SetAngle(angle);
    if (engine.report().warnings.empty()) {
        Status->Show("reloaded " + name);
    } else {
        Status->Show("reloaded " + name + "; " + WarningCount(), true);
    }
}

std::vector<std::filesystem::path> MainWindow::LoadedFiles() const {
    // Every file a load of the definition reads, by its path: a change of any reloads it.
    const std::filesystem::path chars = appFolder / "chars";
    std::vector<std::filesystem::path> files = {ResolvePath(chars, watchedDefinition_)};
    if (!engine.model().ResName.empty()) files.push_back(ResolvePath(chars, engine.model().ResName));
    files.push_back(engine::BuildFileOf(appFolder, watchedDefinition_).path);
    return files;
}

void MainWindow::WatchLoadedFiles() {
    const std::filesystem::path definition = ResolvePath(appFolder / "chars", watchedDefinition_);
    std::vector<std::filesystem::path> files = watchedFiles_;
    if (loadedDefinition_ == watchedDefinition_) {
        files = LoadedFiles();
    } else if (watchedFiles_.empty() || watchedFiles_.front() != definition) {
        // A failed load of another definition watches that definition alone.
        files = {definition};
    }
    // Otherwise a failed reload watches what the last good load read, so that mending either
    // reloads. The same files are handed to the watch again all the same: it puts the watch back on
    // a folder of theirs that is there again.
    const bool changed = files != watchedFiles_;
    watchedFiles_ = files;
    if (watch_ && !watch_->SetFiles(files) && changed) {
        Status->Show("changes of chars/" + watchedDefinition_ + " cannot be watched: F5 reloads it");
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
    if (!watch_) return;
    const auto askAgain = [this] {
        reloadPending_ = true;
        reloadDue_ = platform.TickCount() + kReloadDelay;
    };
    if (watch_->TakeChanges() && IsChecked(C2[kSwitchReloadOnChange]->Value())) {
        askAgain();
        reloadRetried_ = false;
    }
    if (!reloadPending_ || static_cast<std::int32_t>(platform.TickCount() - reloadDue_) < 0) return;
    reloadPending_ = false;

    // A file caught half-written reads with an error or a report, or changes again while it is read;
    // it is read again a moment later. Only a file that reads the same way twice in a row, with no
    // change in between, is loaded with its reports.
    const bool clean = ReadsCleanly(watchedDefinition_);
    if (watch_->TakeChanges()) {
        askAgain();
        reloadRetried_ = false;
        return;
    }
    if (!clean && !reloadRetried_) {
        askAgain();
        reloadRetried_ = true;
        return;
    }
    // The report of an earlier load of this definition has been answered by the change.
    if (messageBox_ && loadReportShown_) {
        UnloadMessageBox();
        form.SetEnabled(true);
    }
    Guarded([this] { ReloadDefinition(); });
}

}  // namespace tev::app

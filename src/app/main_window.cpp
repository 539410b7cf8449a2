#include "app/main_window.h"

#include "anim/tick_loop.h"
#include "app/definition_picker.h"
#include "app/icons.h"
#include "app/message_box.h"
#include "app/panels/actions_panel.h"
#include "app/panels/bg_color_panel.h"
#include "app/panels/data_panel.h"
#include "app/panels/output_panel.h"
#include "app/panels/part_image_panel.h"
#include "app/panels/parts_panel.h"
#include "app/panels/play_panel.h"
#include "app/panels/screen_panel.h"
#include "app/panels/sff_panel.h"
#include "app/panels/status_panel.h"
#include "app/panels/viewer_panel.h"
#include "app/part_image_pane.h"
#include "app/rig_controller.h"
#include "base/error.h"
#include "base/stop_signals.h"
#include "platform/file_watch.h"
#include "platform/platform.h"
#include "widgets/picture_box.h"
#include "widgets/text_box.h"

#include <algorithm>
#include <new>

namespace tev::app {

// The window's panels, in the order they are made, which is the order in which their controls are
// painted and hit-tested.
struct MainWindow::Panels {
    explicit Panels(const PanelContext& context)
        : data(context),
          viewer(context, screen, play, bgColor, KeyHelpLines()),
          bgColor(context),
          screen(context),
          output(context),
          play(context),
          sff(context, output.earlierFrames()),
          parts(context),
          actions(context),
          partImage(context),
          status(context) {}
    std::array<Panel*, 11> All() {
        return {&data, &viewer, &bgColor, &screen, &output, &play, &sff, &parts, &actions, &partImage, &status};
    }

    DataPanel data;
    ViewerPanel viewer;
    BgColorPanel bgColor;
    ScreenPanel screen;
    OutputPanel output;
    PlayPanel play;
    SffPanel sff;
    PartsPanel parts;
    ActionsPanel actions;
    PartImagePanel partImage;
    StatusPanel status;
};

namespace {

// The largest size the window grows to for a part image.
constexpr int kMaxGrownSide = 4096;

}  // namespace

void WindowFrontEnd::SetRotationSlider(std::int32_t value) { window_.screen().ShowAngle(value); }

// The pass inside a frame leaves the presentation to the passes that follow the frame, so that the
// frame is shown at once with what its events changed.
void WindowFrontEnd::PumpEvents() { window_.Pump(false); }

void WindowFrontEnd::PresentMarkedFrame(const render::Picture& preview) {
    if (!window_.engine.PreviewShown()) return;
    window_.viewer().P1().Show(preview);
    window_.toolkit.PresentForms();
}

MainWindow::MainWindow(platform::Platform& platformRef, std::filesystem::path folder, CaptionTable table, int scale)
    : platform(platformRef),
      appFolder(std::move(folder)),
      captions(std::move(table)),
      toolkit(platformRef, scale),
      form(toolkit, kWindowTitle, kMainWidth, kMainHeight, true) {
    engine.SetReportHandler([this](const model::ErrorReport&) { ShowReport(); });
    engine.SetListCaption(captions.UiText[kCaptionListSwitch]);
    engine.SetFrontEnd(&frontEnd_);
    rig_ = std::make_unique<RigController>(*this);
    BuildPanels();
    WirePanels();
    WireForm();
    WirePreviewForRig();
    form.window().SetIcon(AppIcon(), kIconKey);
    reload_.watch = platform.CreateFileWatch();
}

MainWindow::~MainWindow() {
    engine.SetReportHandler(nullptr);
    engine.SetFrontEnd(nullptr);
    // The other windows go first: their handlers refer to this window.
    rig_.reset();
    picker_.reset();
    messageBox_.reset();
    CollectRetired();
}

DataPanel& MainWindow::data() const { return panels_->data; }
ViewerPanel& MainWindow::viewer() const { return panels_->viewer; }
BgColorPanel& MainWindow::bgColor() const { return panels_->bgColor; }
ScreenPanel& MainWindow::screen() const { return panels_->screen; }
OutputPanel& MainWindow::output() const { return panels_->output; }
PlayPanel& MainWindow::play() const { return panels_->play; }
SffPanel& MainWindow::sff() const { return panels_->sff; }
PartsPanel& MainWindow::parts() const { return panels_->parts; }
ActionsPanel& MainWindow::actions() const { return panels_->actions; }
PartImagePanel& MainWindow::partImage() const { return panels_->partImage; }
StatusPanel& MainWindow::status() const { return panels_->status; }

StatusLine& MainWindow::statusLine() { return status().Status(); }

void MainWindow::Retire(std::unique_ptr<widgets::Control> control) { retiredControls_.push_back(std::move(control)); }

void MainWindow::BuildPanels() {
    panels_ = std::make_unique<Panels>(PanelContext{*this, form, engine, platform, captions, appFolder});
    for (Panel* panel : panels_->All()) panel->Build();
    parts().BuildScrollers();
    // The key help reaches over the groups below the preview when its lines need the room.
    form.BringToFront(viewer().KeyHelp());
    status().BuildWarnings();
    Resize();
}

void MainWindow::WirePanels() {
    data().onLoad = [this] {
        rig_->Settle("Save the rig edits before loading another definition?", [this] { LoadDefinition(); });
    };
    partImage().onEdit = [this] { rig_->Open(); };
    data().onBrowse = [this] { OpenPicker(); };
    data().onReloadOff = [this] { reload_.pending = false; };
    output().onColourMode = [this](bool use256Colors) { sff().FollowColourMode(use256Colors); };
    output().onListEntry = [this] { sff().CountListEntry(); };
    actions().onSelected = [this] { output().NoteAnimationChanged(); };
    // The part list's button under the pointer, else the part image's rectangle.
    viewer().hoveredPart = [this] {
        const int onList = parts().HoveredPart();
        return onList >= 0 ? onList : partImage().HoveredPart();
    };
}

void MainWindow::WirePreviewForRig() {
    widgets::PictureBox& preview = viewer().P1();
    const auto press = preview.onMouseDown;
    const auto move = preview.onMouseMove;
    preview.onMouseDown = [this, press](int button, int shift, int x, int y) {
        if (press) press(button, shift, x, y);
        Guarded([&] { rig_->PreviewMouseDown(button, shift, x, y); });
    };
    preview.onMouseMove = [this, move](int buttons, int shift, int x, int y) {
        bool taken = false;
        Guarded([&] { taken = rig_->PreviewMouseMove(buttons, shift, x, y); });
        if (!taken && move) move(buttons, shift, x, y);
    };
    preview.onMouseUp = [this](int button, int shift, int x, int y) {
        Guarded([&] { rig_->PreviewMouseUp(button, shift, x, y); });
    };
}

void MainWindow::WireForm() {
    form.onClose = [this] {
        Guarded([this] { rig_->Settle("Save the rig edits before closing?", [this] { Unload(); }); });
    };
    form.onResize = [this] { Guarded([this] { Resize(); }); };
    form.onKey = [this](const platform::Event& e) {
        bool handled = false;
        Guarded([&] { handled = HandleKey(e); });
        return handled;
    };
    // While a dialog shows, the keyboard belongs to it: a window manager that activates this window
    // (a click on it) sends it back there.
    form.onActivate = [this](bool gained) {
        if (!gained) return;
        if (messageBox_) {
            messageBox_->form.window().Activate();
        } else if (picker_) {
            picker_->form.window().Activate();
        }
    };
}

void MainWindow::Load() {
    for (Panel* panel : panels_->All()) panel->ApplyCaptions();
    const int bits = platform.DisplayBitsPerPixel();
    engine.SetDisplayBitsPerPixel(bits);
    output().Start();
    viewer().Start();
    screen().Start();
    data().Start();

    // The window never starts larger than the usable screen, nor can it be made smaller than its
    // start size where that fits.
    const ClientSize most = MaxClientSize();
    form.SetMinimumClientSize(std::min(kMainWidth, most.width), std::min(kMainHeight, most.height));
    if (form.ClientWidth() > most.width || form.ClientHeight() > most.height) {
        form.ResizeClient(std::min(form.ClientWidth(), most.width), std::min(form.ClientHeight(), most.height));
    }
    Resize();
    form.window().Show();
    form.SetFocus(&data().Text1());
    data().Text1().SelectFileName();
}

void MainWindow::Resize() {
    growth_.layoutHeight = form.ClientHeight() - kStatusHeight;
    growth_.clientWidth = form.ClientWidth();
    const int growX = std::max(form.ClientWidth() - LayoutBaseWidth(), 0);
    const int growY = std::max(form.ClientHeight() - LayoutBaseHeight(), 0);
    if (growX != growth_.x || growY != growth_.y) {
        growth_.x = growX;
        growth_.y = growY;
        for (Panel* panel : panels_->All()) panel->Place(growth_);
    }
    actions().Fit(growth_);
    status().Fit(growth_);
    parts().Fit(growth_);
}

int MainWindow::LayoutBaseWidth() { return std::max(kMainWidth, partImage().NeededWidth()); }

int MainWindow::LayoutBaseHeight() { return std::max(kMainHeight, partImage().NeededHeight() + kStatusHeight); }

MainWindow::ClientSize MainWindow::MaxClientSize() {
    const platform::DisplayMetrics display = platform.Display();
    const auto limit = [this](int usable) {
        return usable > 0 ? std::min(usable / form.scale(), kMaxGrownSide) : kMaxGrownSide;
    };
    return {limit(display.usableWidth), limit(display.usableHeight)};
}

void MainWindow::GrowForPartImage() {
    // The preview keeps what it has grown by.
    const int needWidth = LayoutBaseWidth() + growth_.x;
    const int needHeight = LayoutBaseHeight() + growth_.y;
    const int width = form.ClientWidth();
    const int height = form.ClientHeight();
    if (needWidth <= width && needHeight <= height) return;
    const ClientSize most = MaxClientSize();
    form.ResizeClient(std::min(std::max(width, needWidth), most.width), std::min(std::max(height, needHeight), most.height));
}

void MainWindow::Unload() {
    // A Build SFF still running ends unwritten with the program, and the list is closed.
    sff().Unload();
    rig_->CloseWindow();
    engine.DropPictureCaches();
    for (Panel* panel : panels_->All()) {
        if (panel != &sff()) panel->Unload();
    }
    form.window().Hide();
    unloaded_ = true;
    engine.RequestQuit();
}

void MainWindow::ShowReport() {
    if (messageBox_ && messageBox_->kind() == MessageKind::Report) {
        messageBox_->Raise();
        return;
    }
    // A report takes the place of a box that shows anything else, so that its lock of the main
    // window applies and the error is seen.
    UnloadMessageBox();
    const model::ErrorReport& report = engine.report();
    loadReportShown_ = loading_;
    messageBox_ =
        std::make_unique<MessageBox>(*this, Message{MessageKind::Report, report.ErrNumber, "", report.ErrText});
    LockForReport();
}

void MainWindow::LockForReport() {
    play().LockForReport();
    output().LockForReport();
    ++reportsShown;
    sff().LockForReport();
}

void MainWindow::ShowMessage(const Message& message) {
    if (messageBox_) {
        messageBox_->Raise();
        return;
    }
    messageBox_ = std::make_unique<MessageBox>(*this, message);
    if (message.kind == MessageKind::Report) LockForReport();
}

void MainWindow::OpenPicker() {
    if (picker_) return;
    picker_ = std::make_unique<DefinitionPicker>(*this);
}

void MainWindow::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& e) {
        engine.Report(e.number(), e.description());
    } catch (const std::bad_alloc&) {
        engine.Report(kErrOutOfMemory, "Out of memory");
    } catch (const std::exception& e) {
        // A fault of the program itself, which the user should still see instead of losing the program.
        engine.Report(kErrInternal, std::string("Internal error: ") + e.what());
    }
}

void MainWindow::UnloadMessageBox() {
    if (!messageBox_) return;
    loadReportShown_ = false;
    messageBox_->Unload();
    retiredBoxes_.push_back(std::move(messageBox_));
}

void MainWindow::UnloadPicker() {
    if (!picker_) return;
    picker_->Unload();
    retiredPickers_.push_back(std::move(picker_));
    // The picker is modal; a message box that replaces it keeps the window disabled itself.
    if (!messageBox_ && !unloaded_) form.SetEnabled(true);
}

void MainWindow::Pump(bool present) {
    ++pumpDepth_;
    try {
        toolkit.Pump(present);
    } catch (...) {
        --pumpDepth_;
        throw;
    }
    --pumpDepth_;
    if (pumpDepth_ == 0) CollectRetired();
}

void MainWindow::CollectRetired() {
    retiredControls_.clear();
    retiredBoxes_.clear();
    retiredPickers_.clear();
}

anim::TickLoopCalls MainWindow::LoopCalls() {
    anim::TickLoopCalls calls;
    calls.tickCount = [this] { return platform.TickCount(); };
    // Until the frame is due, the loop sleeps until an event arrives or a timer of the controls is due.
    calls.wait = [this](std::uint32_t milliseconds) {
        int timeout = static_cast<int>(milliseconds);
        const int timer = toolkit.MillisecondsToNextTimer();
        if (timer >= 0) timeout = std::min(timeout, timer);
        // A running Build SFF takes the time until the frame in slices instead.
        if (sff().BuildRunning()) timeout = 0;
        platform.WaitEvents(timeout);
    };
    // Between frames, a stop signal or the window system's quit ends the program as closing the
    // window does: the list is closed after its last whole entry.
    calls.pumpEvents = [this] {
        Pump();
        rig_->CollectRetired();
        if (!unloaded_ && StopSignals::Received() != 0) Guarded([this] { Unload(); });
        if (!unloaded_ && platform.QuitRequested()) Guarded([this] { rig_->SettleQuit([this] { Unload(); }); });
        if (!unloaded_) WatchFiles();
        if (!unloaded_) Guarded([this] { sff().RunBuildSlice(viewer().frameTick()); });
        if (!unloaded_) Guarded([this] { viewer().ApplyPreviewSize(); });
        if (!unloaded_) FollowConcealment();
    };
    calls.runFrame = [this] {
        parts().KeepHoverHighlights();
        partImage().KeepHoverHighlights();
        rig_->KeepHoverOutlines();
        parts().UpdatePartTip();
        if (const auto output = engine.RunFrame()) {
            this->output().ShowFrameWritten();
            this->output().NoteFrameOutput(*output);
        }
        if (engine.view().AutoScan) output().NoteScanProgress();
    };
    calls.presentFrame = [this] {
        if (engine.PreviewShown()) viewer().ShowPreviewFrame();
    };
    calls.concealed = [this] { return !engine.PreviewShown(); };
    return calls;
}

void MainWindow::FollowConcealment() {
    const bool shown = !form.window().Concealed();
    if (shown == engine.PreviewShown()) return;
    engine.SetPreviewShown(shown);
    if (!shown) return;
    viewer().ShowPreviewFrame();
    toolkit.PresentForms();
}

void MainWindow::Shutdown() {
    Pump();
    UnloadPicker();
    UnloadMessageBox();
    if (!unloaded_) Unload();
    CollectRetired();
}

}  // namespace tev::app

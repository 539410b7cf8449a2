#include "app/main_window.h"

#include "app/definition_picker.h"
#include "app/icons.h"
#include "app/message_box.h"
#include "base/error.h"
#include "base/stop_signals.h"
#include "platform/system_colors.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace tev::app {

// One control of the window's design. The table lists them in the order they are made, which is
// the order in which they are painted, hit-tested and reached with Tab.
struct ControlRow {
    enum class Kind {
        Frame, Command, Switch, Slider, NameField, Preview, PartList, ActionList, PartImage, StatusLine, KeyHelp
    };
    struct Box {
        int x, y, w, h;
    };
    Kind kind;
    int index;            // into AXFrame, Command1, C2 or PicScr1
    int frame;            // the AXFrame that holds the control, or kOnForm
    Box box;              // relative to that frame
    const char* caption;  // the design's caption, shown until the caption file's is applied
    int captionEntry;     // the UiText entry applied at load, or kNoCaption
    std::int32_t value;   // a switch's or slider's value, a command's enabled state, a frame's visibility
    std::int32_t max;     // a slider's Max
    std::int32_t maxC;    // a slider's large step
};

namespace {

using ControlBox = ControlRow::Box;
using ControlKind = ControlRow::Kind;
using widgets::CheckValue;

constexpr int kOnForm = -1;
constexpr int kNoCaption = -1;

constexpr ControlRow FrameRow(int index, ControlBox box, const char* caption, int entry, bool visible = true) {
    return {ControlKind::Frame, index, kOnForm, box, caption, entry, visible ? 1 : 0, 0, 0};
}
constexpr ControlRow CommandRow(int index, int frame, ControlBox box, int entry, bool enabled,
                                const char* caption = "") {
    return {ControlKind::Command, index, frame, box, caption, entry, enabled ? 1 : 0, 0, 0};
}
constexpr ControlRow SwitchRow(int index, int frame, ControlBox box, const char* caption, int entry,
                                CheckValue value) {
    return {ControlKind::Switch, index, frame, box, caption, entry, static_cast<std::int32_t>(value), 0, 0};
}
constexpr ControlRow SliderRow(int index, int frame, ControlBox box, std::int32_t max, std::int32_t value,
                                std::int32_t maxC) {
    return {ControlKind::Slider, index, frame, box, "", kNoCaption, value, max, maxC};
}
constexpr ControlRow SingleRow(ControlKind kind, int frame, ControlBox box, const char* caption = "",
                                int entry = kNoCaption) {
    return {kind, 0, frame, box, caption, entry, 0, 0, 0};
}

constexpr ControlRow kControls[] = {
    FrameRow(kFrameData, {2, 2, 226, 41}, "Data", kCaptionFrameData),
    SingleRow(ControlKind::NameField, kFrameData, {4, 16, 93, 20}, "20.ini", kCaptionNameField),
    CommandRow(kCommandLoad, kFrameData, {100, 16, 97, 20}, kCaptionLoad, true),
    CommandRow(kCommandBrowse, kFrameData, {200, 16, 22, 20}, kNoCaption, true),
    // In the group's title row, right of its caption and above the load and browse buttons, the only
    // free place beside them. The caption file has no entry for it.
    SwitchRow(kSwitchReloadOnChange, kFrameData, {104, 0, 118, 16}, "Reload on change", kNoCaption, CheckValue::On),

    FrameRow(kFrameViewer, {2, 45, 226, 184}, "Viewer", kCaptionFrameViewer),
    SingleRow(ControlKind::Preview, kFrameViewer, {1, 13, 224, 170}),
    // Over the preview, hidden until F1 or "?".
    SingleRow(ControlKind::KeyHelp, kFrameViewer, {1, 13, 224, 170}),
    // The onion skin, a view option of the preview, in the free right part of the Viewer group's
    // title row, lined up with "Reload on change" above it. The switch is as tall as its box and
    // starts in the gap between the two groups, so it ends above the group's border line.
    SwitchRow(kSwitchOnion, kOnForm, {106, 43, 54, 14}, "Onion", kNoCaption, CheckValue::Off),
    // The collision boxes, the other view option, left of the onion skin.
    SwitchRow(kSwitchBoxes, kOnForm, {52, 43, 52, 14}, "Boxes", kNoCaption, CheckValue::Off),
    SliderRow(kSliderOnionFrames, kOnForm, {162, 44, 62, 12}, kOnionFramesMax, 2, 1),

    FrameRow(kFrameBgColor, {2, 232, 93, 60}, "BG Color", kCaptionFrameBgColor),
    SliderRow(kSliderRed, kFrameBgColor, {4, 16, 85, 12}, 255, 180, 5),
    SliderRow(kSliderGreen, kFrameBgColor, {4, 29, 85, 12}, 255, 180, 5),
    SliderRow(kSliderBlue, kFrameBgColor, {4, 43, 85, 12}, 255, 180, 5),

    FrameRow(kFrameScreen, {99, 232, 129, 90}, "Screen", kCaptionFrameScreen),
    SliderRow(kSliderOffsetX, kFrameScreen, {4, 16, 120, 12}, 255, 0, 1),
    SliderRow(kSliderOffsetY, kFrameScreen, {4, 29, 120, 12}, 255, 0, 1),
    SliderRow(kSliderZoom, kFrameScreen, {4, 42, 120, 12}, 255, 0, 1),
    SliderRow(kSliderAngle, kFrameScreen, {4, 55, 120, 12}, 720, 360, 10),
    SwitchRow(kSwitchRotate, kFrameScreen, {4, 68, 54, 16}, "Rotate", kCaptionRotate, CheckValue::Off),
    CommandRow(kCommandResetView, kFrameScreen, {59, 68, 65, 16}, kCaptionResetView, true),

    FrameRow(kFrameOutput, {2, 296, 93, 112}, "Output", kCaptionFrameOutput),
    SwitchRow(kSwitch256Colors, kFrameOutput, {4, 16, 85, 16}, "256 Color", kCaption256Colors, CheckValue::On),
    SwitchRow(kSwitchSystemPalette, kFrameOutput, {4, 33, 85, 16}, "System Pal", kCaptionSystemPalette,
              CheckValue::Off),
    SwitchRow(kSwitchTrueColor, kFrameOutput, {4, 50, 85, 16}, "True Color", kCaptionTrueColor, CheckValue::Off),
    CommandRow(kCommandWriteFrames, kFrameOutput, {4, 68, 85, 23}, kCaptionWriteFrames, false),
    SwitchRow(kSwitchAutoScan, kFrameOutput, {4, 93, 85, 16}, "Auto Scan", kCaptionAutoScan, CheckValue::OffLocked),

    FrameRow(kFramePlay, {99, 326, 129, 82}, "Play", kCaptionFramePlay),
    SwitchRow(kSwitchSpeedUp, kFramePlay, {4, 16, 64, 16}, "SpeedUp", kCaptionSpeedUp, CheckValue::Off),
    SliderRow(kSliderFrameDelay, kFramePlay, {69, 16, 54, 16}, 60, 0, 3),
    SwitchRow(kSwitchMask, kFramePlay, {4, 34, 120, 16}, "Mask", kCaptionMask, CheckValue::Off),
    SwitchRow(kSwitchPause, kFramePlay, {4, 52, 54, 16}, "Pause", kCaptionPause, CheckValue::Off),
    CommandRow(kCommandStep, kFramePlay, {59, 52, 65, 16}, kCaptionStep, false),

    // The group's second row is the window's last: the frame ends 5 pixels above the window's bottom
    // edge, as it did with the list switch alone. The caption file has no entries for PCX and Build
    // SFF, so they keep the captions given here.
    FrameRow(kFrameSffList, {2, 415, 227, 55}, "MUGEN SFF", kCaptionFrameSffList, false),
    SwitchRow(kSwitchSffList, kFrameSffList, {4, 16, 218, 16}, "MUGEN SFF bat output...", kCaptionListSwitch,
              CheckValue::Off),
    SwitchRow(kSwitchPcx, kFrameSffList, {4, 33, 54, 16}, "PCX", kNoCaption, CheckValue::Off),
    CommandRow(kCommandBuildSff, kFrameSffList, {142, 33, 80, 16}, kNoCaption, true, "Build SFF"),

    FrameRow(kFrameParts, {kPartLeft, 1, kPartWidth, 13}, "Parts", kCaptionFrameParts),
    // The first row of the part list; MakePartButton places every row.
    SingleRow(ControlKind::PartList, kOnForm, {kPartLeft, kPartTop, kPartWidth, kPartHeight}, "default",
              kCaptionDefault),

    FrameRow(kFrameActions, {344, 1, 116, 13}, "Actions", kCaptionFrameActions),
    SingleRow(ControlKind::ActionList, kOnForm, {kActionListLeft, kActionListTop, kActionListWidth, 297}),

    FrameRow(kFramePartImage, {464, 1, 97, 13}, "Res", kCaptionFramePartImage),
    SingleRow(ControlKind::PartImage, kOnForm, {kPartImageLeft, 16, 0, 0}),

    // Along the bottom edge, the window's width; Resize keeps it there.
    SingleRow(ControlKind::StatusLine, kOnForm, {0, kMainHeight - kStatusHeight, kMainWidth, kStatusHeight}),
};

// The handlers of Command1, by index.
constexpr std::array<void (MainWindow::*)(), kCommandCount> kCommandHandlers = {
    &MainWindow::LoadDefinition, &MainWindow::WriteFrames, &MainWindow::SingleStep, &MainWindow::ResetView,
    &MainWindow::OpenPicker, &MainWindow::BuildSff};

// The number shown for a failure that is neither a tev::Error nor a lack of memory: a fault of the
// program itself, which the user should still see instead of losing the program.
constexpr std::int32_t kErrInternal = 51;

// The largest size the window grows to for a part image.
constexpr int kMaxGrownSide = 4096;

// Rows scrolled per wheel notch over the part list.
constexpr int kRowsPerNotch = 3;

std::string TwoDigits(int n) {
    std::string text = std::to_string(n);
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

void PartCheckButton::Wheel(std::int32_t wheelParam) {
    if (onWheel) onWheel(widgets::WheelNotches(wheelParam));
}

void WheelButton::Wheel(std::int32_t wheelParam) {
    if (onWheel) onWheel(widgets::WheelNotches(wheelParam));
}

void WindowFrontEnd::SetRotationSlider(std::int32_t value) { window_.PicScr1[kSliderAngle]->SetValue(value); }

// The pass inside a frame leaves the presentation to the passes that follow the frame, so that the
// frame is shown at once with what its events changed.
void WindowFrontEnd::PumpEvents() { window_.Pump(false); }

void WindowFrontEnd::PresentMarkedFrame(const render::Picture& preview) {
    if (!window_.engine.PreviewShown()) return;
    window_.P1->Show(preview);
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
    engine.SetFrontEnd(&frontEnd);
    Img = {LoadIcon(), WriteIcon(), BrowseIcon()};
    BuildControls();
    BuildWarningPanel();
    form.onClose = [this] { Guarded([this] { Unload(); }); };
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
    form.window().SetIcon(AppIcon(), kIconKey);
    watch_ = platform.CreateFileWatch();
}

MainWindow::~MainWindow() {
    engine.SetReportHandler(nullptr);
    engine.SetFrontEnd(nullptr);
    // The other windows go first: their handlers refer to this window.
    picker_.reset();
    messageBox_.reset();
    CollectRetired();
}

void MainWindow::BuildControls() {
    for (const ControlRow& row : kControls) AddControl(row);
    PicScr1[kSliderOnionFrames]->SetMin(1);
    PartUp = MakeScrollButton(ArrowUpIcon(), -1);
    PartDown = MakeScrollButton(ArrowDownIcon(), 1);
    PartTip = std::make_unique<widgets::Tip>(form);
    // The key help reaches over the groups below the preview when its lines need the room.
    form.BringToFront(*KeyHelp);
}

std::unique_ptr<widgets::PictureBox> MainWindow::MakePictureBox(const ControlRow& row, widgets::Control* parent,
                                                                void (MainWindow::*onMouseMove)(int, int, int, int)) {
    auto box = std::make_unique<widgets::PictureBox>(form, parent);
    box->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    box->onMouseMove = [this, onMouseMove](int buttons, int shift, int x, int y) {
        Guarded([&] { (this->*onMouseMove)(buttons, shift, x, y); });
    };
    return box;
}

void MainWindow::AddControl(const ControlRow& row) {
    widgets::Control* parent = row.frame == kOnForm ? nullptr : AXFrame[row.frame].get();
    const auto place = [&row](widgets::Control& control) {
        control.Move(row.box.x, row.box.y, row.box.w, row.box.h);
    };
    switch (row.kind) {
        case ControlKind::Frame: {
            auto f = std::make_unique<widgets::Frame>(form);
            place(*f);
            f->SetCaption(row.caption);
            if (row.value == 0) f->SetVisible(false);
            AXFrame[row.index] = std::move(f);
            break;
        }
        case ControlKind::Command: AddCommand(row, parent); break;
        case ControlKind::Switch: AddSwitch(row, parent); break;
        case ControlKind::Slider: AddSlider(row, parent); break;
        case ControlKind::NameField:
            Text1 = std::make_unique<widgets::Text>(form, parent);
            place(*Text1);
            Text1->SetText(row.caption);
            Text1->onClick = [this] { Guarded([this] { NameFieldClick(); }); };
            break;
        case ControlKind::Preview:
            P1 = MakePictureBox(row, parent, &MainWindow::PreviewMouseMove);
            // A press on the preview takes the keys from the name field, for the window's shortcuts.
            P1->onMouseDown = [this](int, int, int, int) {
                if (dynamic_cast<widgets::Text*>(form.focus()) != nullptr) form.SetFocus(nullptr);
            };
            // The wheel with Ctrl held magnifies about the pointer, a notch a step.
            P1->onWheel = [this](int notches, int shift, int x, int y) {
                if ((shift & platform::kCtrlKey) != 0) Guarded([&] { ZoomPreview(P1->zoom() + notches, x, y); });
            };
            break;
        case ControlKind::PartList: MakePartButton(0).SetCaption(row.caption); break;
        case ControlKind::ActionList:
            List1 = std::make_unique<widgets::List>(form, parent);
            place(*List1);
            List1->onSelect = [this] { Guarded([this] { ActionSelect(); }); };
            break;
        case ControlKind::PartImage:
            Pic_Ori = std::make_unique<PartImagePane>(form, parent);
            place(*Pic_Ori);
            Pic_Ori->onMouseMove = [this](int buttons, int shift, int x, int y) {
                Guarded([&] { PartImageMouseMove(buttons, shift, x, y); });
            };
            break;
        case ControlKind::StatusLine:
            Status = std::make_unique<StatusLine>(form);
            place(*Status);
            break;
        case ControlKind::KeyHelp:
            KeyHelp = std::make_unique<HelpPanel>(form, parent, KeyHelpLines());
            KeyHelp->Move(row.box.x, row.box.y, row.box.w, KeyHelpHeight(row.box.h));
            KeyHelp->onClose = [this] { ShowKeyHelp(false); };
            break;
    }
}

void MainWindow::AddCommand(const ControlRow& row, widgets::Control* parent) {
    auto b = std::make_unique<widgets::Button>(form, parent);
    b->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    b->SetCaption(row.caption);
    b->SetEnabled(row.value != 0);
    const auto handler = kCommandHandlers[static_cast<std::size_t>(row.index)];
    b->onClick = [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    Command1[row.index] = std::move(b);
}

void MainWindow::AddSwitch(const ControlRow& row, widgets::Control* parent) {
    auto c = std::make_unique<widgets::CheckButton>(form, parent);
    c->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    c->SetCaption(row.caption);
    c->SetValue(static_cast<CheckValue>(row.value));
    const int index = row.index;
    c->onClick = [this, index] { Guarded([this, index] { OptionSwitch(index); }); };
    C2[index] = std::move(c);
}

void MainWindow::AddSlider(const ControlRow& row, widgets::Control* parent) {
    auto s = std::make_unique<widgets::ScrollH>(form, parent);
    s->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    s->SetMin(0);
    s->SetMax(row.max);
    s->SetValue(row.value);
    s->SetMinC(1);
    s->SetMaxC(row.maxC);
    const int index = row.index;
    s->onChange = [this, index] { Guarded([this, index] { SliderChange(index); }); };
    PicScr1[index] = std::move(s);
}

std::unique_ptr<WheelButton> MainWindow::MakeScrollButton(render::Picture icon, int step) {
    auto b = std::make_unique<WheelButton>(form);
    b->Move(kPartLeft, kPartTop, kPartWidth / 2 - 1, kPartHeight);
    b->SetPicture(icon);
    b->SetVisible(false);
    b->onClick = [this, step] { ScrollParts(step * std::max(partRowsShown_ - 1, 1)); };
    b->onWheel = [this](int notches) { ScrollParts(-kRowsPerNotch * notches); };
    return b;
}

PartCheckButton& MainWindow::MakePartButton(int i) {
    auto b = std::make_unique<PartCheckButton>(form);
    b->Move(kPartLeft, kPartTop + kPartPitch * i, kPartWidth, kPartHeight);
    // A new element starts with the design settings of Check1(0): on.
    b->SetValue(CheckValue::On);
    b->onClick = [this, i] { Guarded([this, i] { PartClick(i); }); };
    b->onMouseMove = [this, i](int, int, int, int) {
        Guarded([this, i] {
            PartHover(i);
            UpdatePartTip();
        });
    };
    b->onWheel = [this](int notches) { ScrollParts(-kRowsPerNotch * notches); };
    Check1.push_back(std::move(b));
    partListed_.push_back(i == 0);
    return *Check1.back();
}

void MainWindow::ApplyCaptions() {
    for (const ControlRow& row : kControls) {
        if (row.captionEntry == kNoCaption) continue;
        const std::string& text = captions.UiText[static_cast<std::size_t>(row.captionEntry)];
        switch (row.kind) {
            case ControlKind::Frame: AXFrame[row.index]->SetCaption(text); break;
            case ControlKind::Command: Command1[row.index]->SetCaption(text); break;
            case ControlKind::Switch: C2[row.index]->SetCaption(text); break;
            case ControlKind::NameField: Text1->SetText(text); break;
            case ControlKind::PartList: Check1[0]->SetCaption(text); break;
            default: break;
        }
    }
}

void MainWindow::Load() {
    ApplyCaptions();
    const auto& view = engine.view();
    engine.SetColourMode(C2[kSwitch256Colors]->Value() != CheckValue::Off, view.UseSystemPalette);

    const int bits = platform.DisplayBitsPerPixel();
    engine.SetDisplayBitsPerPixel(bits);
    C2[kSwitchTrueColor]->SetValue(bits > 16 ? CheckValue::OnLocked : CheckValue::OffLocked);

    engine.SetupPreview(P1->width(), P1->height(),
                        static_cast<std::int32_t>(render::Rgb(PicScr1[kSliderRed]->Value(),
                                                              PicScr1[kSliderGreen]->Value(),
                                                              PicScr1[kSliderBlue]->Value())));
    engine.SetPreviewFont(platform.OpenFont(kWindowFontName, kWindowFontPoints, kJapaneseCharset));
    engine.SetBackground(view.ScreenInfo.bgColor);
    // The timeline readout is drawn in the window's pixels over the preview, in the preview's face.
    P1->SetFont(kWindowFontName, kWindowFontPoints, kJapaneseCharset);
    P1->SetOverlay(kTimelineGap, kTimelineHeight, [this](render::Picture& surface, int top) {
        DrawTimeline(surface, top, P1->width(), kTimelineHeight, timeline_, engine.pictures().P0.textColor,
                     static_cast<render::Color>(engine.view().ScreenInfo.bgColor) & 0x00FFFFFFu);
    });
    P1->Show(engine.pictures().P0);

    PicScr1[kSliderOffsetX]->SetMin(0);
    PicScr1[kSliderOffsetX]->SetMax(view.ScreenInfo.width);
    PicScr1[kSliderOffsetX]->SetValue(PicScr1[kSliderOffsetX]->Max() / 2);
    PicScr1[kSliderOffsetY]->SetMin(0);
    PicScr1[kSliderOffsetY]->SetMax(view.ScreenInfo.height);
    PicScr1[kSliderOffsetY]->SetValue(PicScr1[kSliderOffsetY]->Max() / 2);
    engine.SetOffset(PicScr1[kSliderOffsetX]->Value(), PicScr1[kSliderOffsetY]->Value());
    PicScr1[kSliderZoom]->SetMin(0);
    PicScr1[kSliderZoom]->SetMax(200);
    PicScr1[kSliderZoom]->SetValue(100);
    engine.SetZoom(PicScr1[kSliderZoom]->Value());

    Command1[kCommandLoad]->SetPicture(Img[0]);
    Command1[kCommandWriteFrames]->SetPicture(Img[1]);
    Command1[kCommandBrowse]->SetPicture(Img[2]);

    previewReady_ = true;
    // The window never starts larger than the usable screen, nor can it be made smaller than its
    // start size where that fits.
    const ClientSize most = MaxClientSize();
    form.SetMinimumClientSize(std::min(kMainWidth, most.width), std::min(kMainHeight, most.height));
    if (form.ClientWidth() > most.width || form.ClientHeight() > most.height) {
        form.ResizeClient(std::min(form.ClientWidth(), most.width), std::min(form.ClientHeight(), most.height));
    }
    Resize();
    form.window().Show();
    form.SetFocus(Text1.get());
    Text1->SelectFileName();
}

int MainWindow::KeyHelpHeight(int previewHeight) {
    // The panel shares its height among the lines and needs at least one text height for each; it
    // reaches below the preview, over the groups there, while it is open, when the preview is lower.
    const auto lines = static_cast<int>(KeyHelpLines().size());
    return std::max(previewHeight, lines * render::MeasureText(KeyHelp->surface(), "Ag").height + 8);
}

int MainWindow::LayoutHeight() { return form.ClientHeight() - kStatusHeight; }

void MainWindow::Resize() {
    LayoutGroups();
    const int layoutHeight = LayoutHeight();
    List1->Move(kActionListLeft + growX_, kActionListTop, kActionListWidth,
                std::abs(layoutHeight - 1 - kActionListTop));
    if (Status->top() != layoutHeight || Status->width() != form.ClientWidth()) {
        Status->Move(0, layoutHeight, form.ClientWidth(), kStatusHeight);
    }
    // The warning list covers everything above the status line.
    if (Warnings) Warnings->Move(0, 0, form.ClientWidth(), layoutHeight);
    LayoutParts();
}

int MainWindow::LayoutBaseWidth() {
    return std::max(kMainWidth, kPartImageLeft + Pic_Ori->ExtentWidth() + 4);
}

int MainWindow::LayoutBaseHeight() {
    return std::max(kMainHeight, kPartTop + Pic_Ori->ExtentHeight() + 4 + kStatusHeight);
}

MainWindow::ClientSize MainWindow::MaxClientSize() {
    const platform::DisplayMetrics display = platform.Display();
    const auto limit = [this](int usable) {
        return usable > 0 ? std::min(usable / form.scale(), kMaxGrownSide) : kMaxGrownSide;
    };
    return {limit(display.usableWidth), limit(display.usableHeight)};
}

void MainWindow::LayoutGroups() {
    const int growX = std::max(form.ClientWidth() - LayoutBaseWidth(), 0);
    const int growY = std::max(form.ClientHeight() - LayoutBaseHeight(), 0);
    if (growX == growX_ && growY == growY_) return;
    growX_ = growX;
    growY_ = growY;
    // The design's boxes decide: the viewer grows, what lies right of the left column moves right,
    // and the groups of the left column below the viewer move down. The part list, the action list,
    // the part image and the status line follow in their own layouts.
    int viewerBottom = 0;
    for (const ControlRow& row : kControls) {
        if (row.kind == ControlKind::Frame && row.index == kFrameViewer) viewerBottom = row.box.y + row.box.h;
    }
    for (const ControlRow& row : kControls) {
        widgets::Control* control = nullptr;
        ControlBox box = row.box;
        if (row.kind == ControlKind::Frame) {
            control = AXFrame[row.index].get();
            if (row.index == kFrameViewer) {
                box.w += growX;
                box.h += growY;
            } else if (box.x >= kPartLeft) {
                box.x += growX;
            } else if (box.y >= viewerBottom) {
                box.y += growY;
            }
        } else if (row.kind == ControlKind::Preview || row.kind == ControlKind::KeyHelp) {
            control = row.kind == ControlKind::Preview ? static_cast<widgets::Control*>(P1.get()) : KeyHelp.get();
            box.w += growX;
            box.h += growY;
            if (row.kind == ControlKind::KeyHelp) box.h = KeyHelpHeight(box.h);
        } else if (row.kind == ControlKind::PartImage) {
            control = Pic_Ori.get();
            box = {row.box.x + growX, row.box.y, Pic_Ori->width(), Pic_Ori->height()};
        }
        if (control == nullptr) continue;
        if (control->left() != box.x || control->top() != box.y || control->width() != box.w ||
            control->height() != box.h) {
            control->Move(box.x, box.y, box.w, box.h);
        }
    }
    if (previewReady_ && (P1->width() != engine.view().ScreenInfo.width || P1->height() != engine.view().ScreenInfo.height)) {
        previewSizePending_ = true;
    }
}

void MainWindow::ApplyPreviewSize() {
    if (!previewSizePending_) return;
    previewSizePending_ = false;
    const auto& view = engine.view();
    const int oldCenterX = view.ScreenInfo.centerX;
    const int oldCenterY = view.ScreenInfo.centerY;
    // The frames are composed at the preview's size, as tev export --size composes them.
    engine.SetupPreview(P1->width(), P1->height(), view.ScreenInfo.bgColor);
    // The view keeps its place relative to the preview's centre.
    const auto follow = [](widgets::ScrollH& slider, std::int32_t max, std::int64_t value) {
        slider.SetMax(max);
        slider.SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, max)));
        return slider.Value();
    };
    const std::int32_t x = follow(*PicScr1[kSliderOffsetX], view.ScreenInfo.width,
                                  std::int64_t{view.ViewOffsetX} + view.ScreenInfo.centerX - oldCenterX);
    const std::int32_t y = follow(*PicScr1[kSliderOffsetY], view.ScreenInfo.height,
                                  std::int64_t{view.ViewOffsetY} + view.ScreenInfo.centerY - oldCenterY);
    engine.SetOffset(x, y);
    P1->Show(engine.pictures().P0);
}

void MainWindow::ZoomPreview(int zoom, int x, int y) { P1->SetZoom(zoom, x, y); }

void MainWindow::StepPreviewZoom(int step) {
    ZoomPreview(step == 0 ? 1 : P1->zoom() + step, P1->width() / 2, P1->height() / 2);
}

void MainWindow::Unload() {
    // A Build SFF still running ends unwritten with the program.
    build_.reset();
    engine.SwitchListOff();
    engine.DropPictureCaches();
    for (std::size_t i = 1; i < Check1.size(); ++i) retiredControls_.push_back(std::move(Check1[i]));
    Check1.resize(1);
    partListed_.resize(1);
    List1->Clear();
    for (auto& f : AXFrame) f->SetVisible(false);
    Check1[0]->SetVisible(false);
    List1->SetVisible(false);
    Pic_Ori->SetVisible(false);
    PartUp->SetVisible(false);
    PartDown->SetVisible(false);
    form.window().Hide();
    unloaded_ = true;
    engine.RequestQuit();
}

void MainWindow::RebuildLists() {
    const auto& model = engine.model();
    for (std::size_t i = 1; i < partListed_.size(); ++i) partListed_[i] = false;
    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(i) >= Check1.size()) MakePartButton(i);
        const model::PartType& part = model.Part[static_cast<std::size_t>(i) + 1];
        if (part.name.empty()) continue;
        PartCheckButton& check = *Check1[static_cast<std::size_t>(i)];
        check.SetCaption(TwoDigits(i + 1) + " " + part.name);
        partListed_[static_cast<std::size_t>(i)] = true;
        engine.SetPartShown(i + 1, check.Value() != CheckValue::Off);
    }
    LayoutParts();

    List1->Clear();
    List1->AddItem("(" + captions.UiText[kCaptionDefault] + ")");
    for (std::size_t j = 0; j < model.Anim.size(); ++j) {
        const std::string& name = model.Anim[j].name;
        const model::AnimSetType* set = j < model.AnimSet.size() ? &model.AnimSet[j] : nullptr;
        if (set == nullptr || set->scanCount < 1) {
            List1->AddItem(name);
        } else if (set->scanNum < 1) {
            List1->AddItem(name, widgets::SysColor(platform::syscolor::kHighlight));
        } else {
            List1->AddItem("(" + std::to_string(model.Anim[j].scanNum) + ") " + name, widgets::RgbValue(200, 0, 0),
                           widgets::RgbValue(255, 200, 0));
        }
    }
    List1->UpdateImage();
    // The row of the animation that plays is shown chosen, so the list tells what the preview shows.
    List1->ShowSelected(model.HasCurrentAnim() ? model.CurrentAnim + 1 : 0);
}

void MainWindow::SelectAnim(std::int32_t index) {
    // An index outside the animation table (one kept from an earlier character with more
    // animations, or the list's empty last row) selects no animation, so that nothing indexes the
    // tables with it.
    const auto size = static_cast<std::int64_t>(engine.model().AnimSet.size());
    if (index < -1 || index >= size) index = -1;
    engine.SelectAnim(index);
}

void MainWindow::ScrollParts(int rows) {
    partScroll_ = static_cast<int>(std::clamp<long long>(static_cast<long long>(partScroll_) + rows, 0, 1000));
    LayoutParts();
}

void MainWindow::LayoutParts() {
    const int clientHeight = LayoutHeight();
    int rowsNeeded = 1;
    for (std::size_t i = 0; i < partListed_.size(); ++i) {
        if (partListed_[i]) rowsNeeded = static_cast<int>(i) + 1;
    }
    // Row r covers kPartTop + r * kPartPitch and the kPartHeight pixels below; every row shown lies
    // wholly inside the window, above the scroll buttons when the list scrolls.
    const int plainFit = std::max((clientHeight - kPartTop) / kPartPitch, 1);
    const bool scrolling = rowsNeeded > plainFit;
    const int buttonsTop = clientHeight - kPartHeight - 1;
    const int fit = scrolling ? std::max((buttonsTop - kPartTop) / kPartPitch, 1) : rowsNeeded;
    partScroll_ = scrolling ? std::clamp(partScroll_, 0, rowsNeeded - fit) : 0;
    partRowsShown_ = fit;

    for (std::size_t i = 0; i < Check1.size(); ++i) {
        const int row = static_cast<int>(i) - partScroll_;
        const bool shown = partListed_[i] && row >= 0 && row < fit;
        PartCheckButton& check = *Check1[i];
        if (shown && (check.top() != kPartTop + kPartPitch * row || check.left() != kPartLeft + growX_)) {
            check.Move(kPartLeft + growX_, kPartTop + kPartPitch * row, kPartWidth, kPartHeight);
        }
        check.SetVisible(shown);
    }

    PartUp->SetVisible(scrolling);
    PartDown->SetVisible(scrolling);
    if (scrolling) {
        const int half = kPartWidth / 2;
        if (PartUp->top() != buttonsTop || PartUp->left() != kPartLeft + growX_) {
            PartUp->Move(kPartLeft + growX_, buttonsTop, half - 1, kPartHeight);
            PartDown->Move(kPartLeft + growX_ + half, buttonsTop, kPartWidth - half, kPartHeight);
        }
        PartUp->SetEnabled(partScroll_ > 0);
        PartDown->SetEnabled(partScroll_ < rowsNeeded - fit);
    }
}

void MainWindow::GrowForPartImage() {
    // The preview keeps what it has grown by.
    const int needWidth = LayoutBaseWidth() + growX_;
    const int needHeight = LayoutBaseHeight() + growY_;
    const int width = form.ClientWidth();
    const int height = form.ClientHeight();
    if (needWidth <= width && needHeight <= height) return;
    const ClientSize most = MaxClientSize();
    form.ResizeClient(std::min(std::max(width, needWidth), most.width), std::min(std::max(height, needHeight), most.height));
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
}

void MainWindow::ShowMessage(const Message& message) {
    if (messageBox_) {
        messageBox_->Raise();
        return;
    }
    messageBox_ = std::make_unique<MessageBox>(*this, message);
}

void MainWindow::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& e) {
        engine.Report(e.number(), e.description());
    } catch (const std::bad_alloc&) {
        engine.Report(kErrOutOfMemory, "Out of memory");
    } catch (const std::exception& e) {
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

void MainWindow::ShowFrameWritten() {
    // The write-frames button comes back unless Auto Scan drives the output or a report locked it,
    // and the True Color indicator shows the depth the frame was written at.
    Command1[kCommandWriteFrames]->SetEnabled(!engine.view().AutoScan && !reportLock);
    C2[kSwitchTrueColor]->SetValue(engine.view().ScreenInfo.bitsPerPixel > 16 ? CheckValue::OnLocked
                                                                            : CheckValue::OffLocked);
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
        if (build_) timeout = 0;
        platform.WaitEvents(timeout);
    };
    // Between frames, a stop signal or the window system's quit ends the program as closing the
    // window does: the list is closed after its last whole entry.
    calls.pumpEvents = [this] {
        Pump();
        if (!unloaded_ && (StopSignals::Received() != 0 || platform.QuitRequested())) Guarded([this] { Unload(); });
        if (!unloaded_) WatchFiles();
        if (!unloaded_) Guarded([this] { RunBuildSlice(); });
        if (!unloaded_) Guarded([this] { ApplyPreviewSize(); });
        if (!unloaded_) FollowConcealment();
    };
    calls.runFrame = [this] {
        KeepHoverHighlights();
        UpdatePartTip();
        if (const auto output = engine.RunFrame()) {
            ShowFrameWritten();
            NoteFrameOutput(*output);
        }
        if (engine.view().AutoScan) NoteScanProgress();
    };
    calls.presentFrame = [this] {
        if (engine.PreviewShown()) ShowPreviewFrame();
    };
    calls.concealed = [this] { return !engine.PreviewShown(); };
    return calls;
}

void MainWindow::ShowPreviewFrame() {
    frameTick_ = platform.TickCount();
    UpdateTimeline();
    P1->Show(engine.pictures().P0);
}

void MainWindow::FollowConcealment() {
    const bool shown = !form.window().Concealed();
    if (shown == engine.PreviewShown()) return;
    engine.SetPreviewShown(shown);
    if (!shown) return;
    ShowPreviewFrame();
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

/*
 * Builds and runs the program's message window. The constructor settles the main window first: it
 * unloads the picker, disables the main form and, for a report, runs LockMainWindow. It then
 * copies the message, so a later message cannot change what is drawn. Next it makes the two
 * buttons, works out the height of the white panel from their position, and widens the box for a
 * long line before showing it. Continue, Quit, closing the frame and Enter or Esc all run through
 * MainWindow::Guarded. Continue and Quit hand the unloading back to MainWindow, which owns the
 * box.
 */
#include "app/message_box.h"

#include "app/icons.h"
#include "app/main_controls.h"
#include "app/main_window.h"
#include "base/error.h"
#include "platform/system_colors.h"
#include "render/raster.h"
#include "widgets/drawing.h"

#include <algorithm>

namespace tev::app {

using widgets::CheckValue;

namespace {

using platform::syscolor::kButtonFace;
using platform::syscolor::kButtonText;
using platform::syscolor::kHighlight;
using platform::syscolor::kWindow;

constexpr std::int32_t kTitleRed = 0x0000FF;
// The widest the box grows so that a long line of the report can be read whole.
constexpr int kMaxWidth = 1000;

// Stops fast play and output in the main window and locks the switches that would start them again;
// the next successful load unlocks them.
void LockMainWindow(MainWindow& main) {
    // Playback goes back to the delay slider's rate. Speed-up, auto-scan and frame writing are
    // switched off, and their switches are locked. Pause keeps its state but is locked too. The
    // sff list is closed. reportsShown rises by one, so a running load can see that a report came
    // up while it ran.
    engine::Engine& engine = main.engine;
    engine.SetFrameDelay(static_cast<float>(main.PicScr1[kSliderFrameDelay]->Value()));
    main.PicScr1[kSliderFrameDelay]->SetVisible(true);
    main.C2[kSwitchSpeedUp]->SetValue(CheckValue::OffLocked);
    // The two checks do not clash: after the first one the value is OffLocked, which the second
    // does not test for.
    if (main.C2[kSwitchPause]->Value() == CheckValue::Off) main.C2[kSwitchPause]->SetValue(CheckValue::OffLocked);
    if (main.C2[kSwitchPause]->Value() == CheckValue::On) main.C2[kSwitchPause]->SetValue(CheckValue::OnLocked);
    main.Command1[kCommandStep]->SetEnabled(false);
    engine.SetPaused(false);
    main.C2[kSwitchAutoScan]->SetValue(CheckValue::OffLocked);
    engine.CancelFrameRequest();
    engine.SetAutoScan(false);
    main.Command1[kCommandWriteFrames]->SetEnabled(false);
    main.reportLock = true;
    ++main.reportsShown;
    main.C2[kSwitchSffList]->SetValue(CheckValue::Off);
    main.engine.SwitchListOff();
    main.AXFrame[kFrameSffList]->SetVisible(false);
}

}  // namespace

MessageBox::MessageBox(MainWindow& main, Message message)
    : form(main.toolkit, kWindowTitle, kWidth, kHeight, false), main_(main) {
    // The picker is unloaded and the main form disabled before anything is shown, so the box is
    // the only window that takes input until Continue enables the main form again.
    main.UnloadPicker();
    main.form.SetEnabled(false);
    form.window().SetTitle(kWindowTitle);
    form.window().SetOwner(&main.form.window());
    form.window().SetIcon(AppIcon(), kIconKey);

    // What the box shows is taken now: a later message does not change it.
    if (message.kind == MessageKind::Report) {
        LockMainWindow(main);
        // The reports about a bad or missing file come from the load, which reads from chars.
        if (message.number == kErrBadFileName || message.number == kErrFileNotFound) {
            // Only the second line is replaced; the first line of the engine's report is kept.
            message.lines[1] = kCharsFolderHint;
        }
    }
    kind_ = message.kind;
    number_ = message.number;
    title_ = std::move(message.title);
    lines_ = std::move(message.lines);

    const CaptionTable& captions = main.captions;
    // This font is used only for measuring and painting the report text, at 9 points times the
    // window scale; the buttons set their own font.
    font_ = main.platform.OpenFont(captions.UiFontName, 9 * form.scale(), captions.UiCharset);
    struct ButtonRow {
        int index;
        int left;
        int caption;
        render::Picture icon;
    };
    const ButtonRow buttons[] = {{kContinue, 200, kCaptionContinue, ContinueIcon()},
                                 {kQuit, 88, kCaptionQuit, QuitIcon()}};
    for (const ButtonRow& row : buttons) {
        auto b = std::make_unique<widgets::Button>(form);
        b->Move(row.left, 80, 105, 25);
        b->SetFont(captions.UiFontName, 9, captions.UiCharset);
        b->SetCaption(captions.UiText[row.caption]);
        b->SetPicture(row.icon);
        Command1[row.index] = std::move(b);
    }
    // A notice needs only to be dismissed.
    if (kind_ == MessageKind::Notice) Command1[kQuit]->SetVisible(false);
    Command1[kContinue]->onClick = [this] { main_.Guarded([this] { Continue(); }); };
    Command1[kQuit]->onClick = [this] { main_.Guarded([this] { Quit(); }); };
    // Closing the box by its frame counts as Continue, so the main window is always enabled again.
    form.onClose = [this] { main_.Guarded([this] { Continue(); }); };
    form.onKey = [this](const platform::Event& e) { return HandleKey(e); };

    // The panel ends as far above the buttons as the buttons end above the window's bottom edge.
    const int top = Command1[kContinue]->top();
    const int buttonHeight = Command1[kContinue]->height();
    // With the Continue button at top 80 and height 25 in a 114-high client, the gap below the
    // button is 9, so the panel is 80 − 9 = 71 high.
    panelHeight_ = top - (kHeight - top - buttonHeight);
    sign_ = kind_ == MessageKind::Notice ? InformationIcon() : ExclamationIcon();

    // The box is as wide as its design unless a line of the report would be cut off.
    render::Picture measure(0, 0, 0, form.scale());
    measure.font = font_;
    int widest = 0;
    for (const std::string& line : lines_) widest = std::max(widest, render::MeasureText(measure, line).width);
    // Room for the sign (panelHeight_), a 5-pixel gap, the widest line and an 8-pixel margin. With
    // the panel at 71 and a 300-wide line, 384 is needed, so the box grows from 316 to 384. Any
    // line that needs more than 1000 is cut at 1000.
    const int needed = panelHeight_ + 5 + widest + 8;
    if (needed > kWidth) form.ResizeClient(std::min(needed, kMaxWidth), kHeight);

    form.onPaintBackground = [this](render::Picture& canvas) { Paint(canvas); };
    form.window().Show();
    form.window().Activate();
    // A notice stays silent; a report or a failure plays a warning sound.
    if (kind_ != MessageKind::Notice) PlayWarning();
}

MessageBox::~MessageBox() = default;

bool MessageBox::HandleKey(const platform::Event& e) {
    // Auto-repeated keys are ignored, so holding Enter cannot dismiss the box and then act on the
    // main window.
    if (e.type != platform::EventType::KeyDown || e.repeat) return false;
    // A button with the focus (reached with Tab) takes Enter itself.
    if (e.key == platform::keys::kEnter && form.focus() != nullptr) return false;
    if (e.key != platform::keys::kEnter && e.key != platform::keys::kEscape) return false;
    main_.Guarded([this] { Continue(); });
    return true;
}

void MessageBox::Continue() {
    MainWindow& main = main_;
    main.UnloadMessageBox();
    main.form.SetEnabled(true);
}

void MessageBox::Quit() {
    MainWindow& main = main_;
    // The main window is unloaded before the box, so the loop is asked to end before the box is
    // released.
    main.Unload();
    main.UnloadMessageBox();
}

void MessageBox::Raise() { form.window().Show(); }

void MessageBox::Unload() { form.window().Hide(); }

void MessageBox::Paint(render::Picture& canvas) {
    using widgets::SysColor;
    const int width = canvas.width();
    const int p = panelHeight_;
    const widgets::ColorValue face = SysColor(kButtonFace);
    const widgets::ColorValue light = SysColor(kHighlight);
    const widgets::ColorValue text = SysColor(kButtonText);
    const widgets::ColorValue paper = SysColor(kWindow);

    widgets::FillRect(canvas, 0, 0, width, p, paper);
    widgets::DrawLineRel(canvas, 0, p, width, 0, widgets::BlendColor(face, 0, 92));

    // With a panel of 71, the text starts at x 76. The three rows are centred at y 20, 35 and 50,
    // and the 32-pixel sign sits at (19, 19), so the sign is centred in the panel.
    const int x = p + 5;
    const int y0 = (p - 30) / 2;
    canvas.font = font_;
    const widgets::ColorValue lineColour = widgets::TranslateColor(widgets::BlendColor(text, light, 50));
    if (kind_ == MessageKind::Notice) {
        PrintAt(canvas, title_, x, y0, widgets::TranslateColor(text), 0);
    } else {
        PrintAt(canvas, "Error (" + std::to_string(number_) + ")", x, y0, kTitleRed, 0);
    }
    PrintAt(canvas, lines_[0], x, y0 + 15, lineColour, 0);
    PrintAt(canvas, lines_[1], x, y0 + 30, lineColour, 0);
    DrawKeyedIcon(canvas, (p - 32) / 2, (p - 32) / 2, sign_);
}

void MessageBox::PrintAt(render::Picture& canvas, std::string_view text, int x, int y, std::int32_t colour,
                         int align) {
    const render::TextSize size = render::MeasureText(canvas, text);
    int dx = 0;
    int dy = 0;
    switch (align) {
        // Align 0 centres the text vertically on y, with x as its left edge. Align 1 also centres
        // it on x, align 2 puts its right edge at x, and any other value puts its top-left corner
        // at (x, y).
        case 0: dy = size.height / 2; break;
        case 1:
            dx = size.width / 2;
            dy = size.height / 2;
            break;
        case 2:
            dx = size.width;
            dy = size.height / 2;
            break;
        default: break;
    }
    // A negative colour is passed on as -1.
    widgets::PrintText(canvas, text, x - dx, y - dy, colour >= 0 ? colour : -1);
}

void MessageBox::PlayWarning() {
    const auto windir = main_.platform.Environment("WINDIR");
    // Without WINDIR, or with it empty, no sound is played.
    if (!windir || windir->empty()) return;
    const std::filesystem::path media = std::filesystem::path(*windir) / "media";
    // The first of these files that exists in the media folder is played, and only that one.
    for (const char* name : {"Windows Exclamation.wav", "chord.wav"}) {
        if (main_.platform.FileExists(media / name)) {
            main_.platform.PlayWave(media / name);
            return;
        }
    }
}

}  // namespace tev::app

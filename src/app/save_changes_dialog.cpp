/*
 * Asks, in a small dialog over the main window, whether unsaved edits should be saved, discarded
 * or kept. The constructor disables the main form, widens the dialog to fit the measured question,
 * lays out three buttons and wires painting, closing and keys. Every one of these paths ends in
 * Respond, which acts on the first answer only: it hides the dialog, enables the main form again
 * and passes the answer to the caller's handler.
 */
#include "app/save_changes_dialog.h"

#include "app/icons.h"
#include "app/main_controls.h"
#include "app/main_window.h"
#include "platform/events.h"
#include "platform/system_colors.h"
#include "render/raster.h"
#include "widgets/drawing.h"

#include <algorithm>

namespace tev::app {

namespace {

constexpr int kDialogWidth = 330;
constexpr int kDialogHeight = 84;

}  // namespace

SaveChangesDialog::SaveChangesDialog(MainWindow& main, std::string question, std::function<void(Answer)> answered)
    : form(main.toolkit, kWindowTitle, kDialogWidth, kDialogHeight, false),
      main_(main),
      question_(std::move(question)),
      answered_(std::move(answered)) {
    // The main form stays disabled until Respond, so the dialog is the only window that takes
    // input while it is open.
    main.form.SetEnabled(false);
    form.window().SetOwner(&main.form.window());
    form.window().SetIcon(AppIcon(), kIconKey);
    const auto font = main.platform.OpenFont(kWindowFontName, kWindowFontPoints * form.scale(), kJapaneseCharset);
    // As wide as the question needs.
    render::Picture measure(0, 0, 0, form.scale());
    measure.font = font;
    // The 24 keeps 12 pixels on each side, matching the text's left offset of 12 at painting; a
    // question 400 wide makes the client area 424 wide.
    const int width = std::max(kDialogWidth, render::MeasureText(measure, question_).width + 24);
    if (width != kDialogWidth) form.ResizeClient(width, kDialogHeight);
    const char* captions[] = {"Save", "Discard", "Cancel"};
    for (int k = 0; k < 3; ++k) {
        auto b = std::make_unique<widgets::Button>(form);
        // The buttons sit at the right edge, 84 apart; at width 330, Save starts at 72, Discard at
        // 156 and Cancel at 240, which ends 12 from the right edge.
        b->Move(width - 3 * 84 + k * 84 - 6, kDialogHeight - 31, 78, 23);
        b->SetFont(kWindowFontName, kWindowFontPoints, kJapaneseCharset);
        b->SetCaption(captions[k]);
        // The index doubles as the Answer because the captions follow the order kSave, kDiscard,
        // kCancel.
        b->onClick = [this, k] { Respond(static_cast<Answer>(k)); };
        Command1[static_cast<std::size_t>(k)] = std::move(b);
    }
    form.onPaintBackground = [this, font](render::Picture& canvas) {
        const widgets::ColorValue paper = widgets::SysColor(platform::syscolor::kWindow);
        // Only the band above the buttons, the height less 40, gets the window colour.
        widgets::FillRect(canvas, 0, 0, canvas.width(), kDialogHeight - 40, paper);
        canvas.font = font;
        widgets::PrintText(canvas, question_, 12, 12, widgets::TranslateColor(widgets::SysColor(platform::syscolor::kButtonText)));
    };
    form.onClose = [this] { Respond(kCancel); };
    form.onKey = [this](const platform::Event& e) {
        // Auto-repeated presses are ignored, and returning false leaves every other key to the
        // form.
        if (e.type != platform::EventType::KeyDown || e.repeat) return false;
        if (e.key == platform::keys::kEscape) {
            Respond(kCancel);
            return true;
        }
        // Enter saves only while no control has the focus; otherwise it is left to the form.
        if (e.key == platform::keys::kEnter && form.focus() == nullptr) {
            Respond(kSave);
            return true;
        }
        return false;
    };
    form.window().Show();
    form.window().Activate();
}

void SaveChangesDialog::Respond(Answer answer) {
    // Answers after the first are dropped, for example a close that follows a click.
    if (answeredOnce_) return;
    answeredOnce_ = true;
    form.window().Hide();
    main_.form.SetEnabled(true);
    // The handler may destroy this dialog; it is the last thing done here.
    const auto answered = std::move(answered_);
    main_.Guarded([&] { answered(answer); });
}

}  // namespace tev::app

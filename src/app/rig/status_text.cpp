/*
 * Paints a status line on the button-face colour, with a shadow line and a highlight line across
 * its top for the etched edge, and the text in the window font, vertically centred below that
 * edge.
 */
#include "app/rig/status_text.h"

#include "app/main_controls.h"
#include "platform/system_colors.h"
#include "widgets/drawing.h"

namespace tev::app::rig {

using platform::syscolor::kButtonFace;
using platform::syscolor::kButtonHighlight;
using platform::syscolor::kButtonShadow;
using platform::syscolor::kButtonText;
using widgets::SysColor;

StatusText::StatusText(widgets::Form& form, Control* parent) : Control(form, parent) {
    SetFont(kWindowFontName, kWindowFontPoints, kJapaneseCharset);
}

void StatusText::Show(std::string text) {
    // Setting the same text again skips the repaint.
    if (text == text_) return;
    text_ = std::move(text);
    Redraw();
}

void StatusText::Paint() {
    if (W <= 0 || H <= 0) return;
    auto& s = drawingSurface();
    widgets::FillRect(s, 0, 0, W, H, SysColor(kButtonFace));
    widgets::DrawLineRel(s, 0, 0, W, 0, SysColor(kButtonShadow));
    widgets::DrawLineRel(s, 0, 1, W, 0, SysColor(kButtonHighlight));
    if (text_.empty()) return;
    const int th = render::MeasureText(s, text_).height;
    // The vertical position is centred in the height and shifted down one pixel, past the etched
    // line at the top.
    widgets::PrintText(s, text_, 6, 1 + (H - th) / 2, SysColor(kButtonText));
}

}  // namespace tev::app::rig

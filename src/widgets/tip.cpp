/*
 * Tip is a control that starts hidden and shows one line of text in a frame. ShowAt stores the
 * text, sizes the box with SizeFor, moves it, shows it and brings it in front of the form's other
 * controls. A repeat call with the same visible text and corner does nothing. Paint fills the box,
 * frames it and prints the text inside the padding.
 */
#include "widgets/tip.h"

#include "platform/system_colors.h"

namespace tev::widgets {

using namespace platform::syscolor;

namespace {

// The room between the frame and the text on each side.
constexpr int kPadX = 3;
constexpr int kPadY = 1;

}  // namespace

Tip::Tip(Form& form) : Control(form, nullptr) {
    SetFont("meiryo", 9, 128);
    SetVisible(false);
}

void Tip::ShowAt(int x, int y, std::string_view text) {
    // Skipping an unchanged call avoids moving the box or reordering controls again on each
    // repeat.
    const bool same = Visible() && text == text_ && left() == x && top() == y;
    if (same) return;
    text_ = text;
    const render::TextSize size = SizeFor(text_);
    Move(x, y, size.width, size.height);
    SetVisible(true);
    form().BringToFront(*this);
}

render::TextSize Tip::SizeFor(std::string_view text) const {
    const render::TextSize size = render::MeasureText(surface(), text);
    // Each side adds its padding plus one pixel of frame. A 40 by 12 text gives a 48 by 16 box.
    return {size.width + 2 * kPadX + 2, size.height + 2 * kPadY + 2};
}

void Tip::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    FillRect(s, 0, 0, W + 1, H + 1, SysColor(kInfoBackground));
    DrawPanel(s, 0, 0, W, H, SysColor(kWindowFrame), 0, 0, 0);
    // The extra pixel steps the text past the frame.
    PrintText(s, text_, kPadX + 1, kPadY + 1, SysColor(kInfoText));
}

}  // namespace tev::widgets

/*
 * Implements the single-line field. text_ holds UTF-8 bytes; caret_ and anchor_ are byte offsets
 * that the keys move one character at a time, and their min and max give the selection. scroll_
 * shifts the drawn text left so the caret stays inside the field. Every edit goes through
 * ReplaceSelection and then Changed, which keeps the caret visible, redraws and raises onChange
 * while enabled. ColumnOf and TextOrigin turn offsets into pixels, and OffsetAt turns a pointer
 * column back into an offset. While a password character is set, each character is drawn and
 * measured as that mask.
 */
#include "widgets/text_box.h"

#include "base/utf8.h"
#include "platform/system_colors.h"

#include <algorithm>

namespace tev::widgets {

using namespace platform::syscolor;

using utf8::CountCharacters;
using utf8::NextCharacter;
using utf8::PreviousCharacter;

Text::Text(Form& form, Control* parent) : Control(form, parent) { SetFont("meiryo", 8, 128); }

void Text::SetText(std::string text) {
    text_ = std::move(text);
    // Resetting all three keeps the offsets inside the new text. Text set from code also raises
    // onChange through Changed while enabled.
    caret_ = anchor_ = 0;
    scroll_ = 0;
    Changed();
}

void Text::SetPassWordChar(std::string c) {
    passwordChar_ = std::move(c);
    Redraw();
}

void Text::SetAlingnment(std::int16_t alignment) {
    alignment_ = alignment;
    Redraw();
}

void Text::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Redraw();
}

void Text::SelectFileName() {
    const std::size_t dot = text_.find('.');
    anchor_ = 0;
    // For "a.b.c" the first dot is at 1, so only "a" is selected.
    caret_ = dot == std::string::npos ? text_.size() : dot;
    KeepCaretVisible();
    Redraw();
}

std::string Text::Shown() const {
    if (passwordChar_.empty()) return text_;
    std::string out;
    const std::size_t n = CountCharacters(text_);
    // The mask is only the first character of passwordChar_, repeated once per character of the
    // text rather than once per byte.
    const std::string mask = passwordChar_.substr(0, NextCharacter(passwordChar_, 0));
    for (std::size_t i = 0; i < n; ++i) out += mask;
    return out;
}

int Text::ColumnOf(std::size_t offset) const {
    const std::string prefix = text_.substr(0, offset);
    if (passwordChar_.empty()) return render::MeasureText(surface(), prefix).width;
    const std::string mask = passwordChar_.substr(0, NextCharacter(passwordChar_, 0));
    // In password mode the column is the prefix's character count times the mask's width. For
    // example, 3 characters with an 7-pixel mask give 21.
    return static_cast<int>(CountCharacters(prefix)) * render::MeasureText(surface(), mask).width;
}

int Text::TextOrigin() const {
    const int fieldWidth = W - 1;
    const int textWidth = render::MeasureText(surface(), Shown()).width;
    // Alignment applies only while the text fits with 2 pixels on each side. Otherwise the text is
    // left-aligned and scrolled. With fieldWidth 100 and text 60 wide, right gives 38 and centre
    // gives 20.
    if (textWidth + 4 <= fieldWidth) {
        if (alignment_ == 1) return fieldWidth - 2 - textWidth;
        if (alignment_ == 2) return (fieldWidth - textWidth) / 2;
    }
    return 2 - scroll_;
}

std::size_t Text::OffsetAt(int x) const {
    const int column = x - TextOrigin();
    std::size_t best = 0;
    // Offset 0 is the first candidate. Each later boundary replaces it only when strictly nearer,
    // so a tie keeps the earlier offset.
    int bestDistance = std::abs(column);
    for (std::size_t i = NextCharacter(text_, 0); i <= text_.size(); i = NextCharacter(text_, i)) {
        const int distance = std::abs(column - ColumnOf(i));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        // The end of the text is the last boundary checked.
        if (i == text_.size()) break;
    }
    return best;
}

void Text::KeepCaretVisible() {
    const int fieldWidth = W - 1;
    const int column = ColumnOf(caret_);
    // This keeps the caret's column, minus scroll_, within [0, fieldWidth - 4]. With fieldWidth
    // 100 and the caret at column 130, scroll_ becomes 34.
    if (column - scroll_ < 0) scroll_ = column;
    if (column - scroll_ > fieldWidth - 4) scroll_ = column - (fieldWidth - 4);
    scroll_ = std::max(scroll_, 0);
}

void Text::Changed() {
    KeepCaretVisible();
    Redraw();
    if (enabled_ && onChange) onChange();
}

void Text::ReplaceSelection(std::string_view with) {
    const std::size_t start = selStart();
    // With an empty selection nothing is removed and `with` is inserted at the caret.
    text_.replace(start, selEnd() - start, with);
    caret_ = anchor_ = start + with.size();
    Changed();
}

void Text::MouseMove(int buttons, int, int x, int y) {
    TrackHover(x, y);
    // A drag moves only the caret, so the selection grows from the anchor set at the press. The x
    // - 1 matches the field picture being drawn from column 1.
    if ((buttons & platform::kLeftButton) != 0 && selecting_) {
        caret_ = OffsetAt(x - 1);
        KeepCaretVisible();
        Redraw();
        return;
    }
    if (look_ != Look::Hover) {
        look_ = Look::Hover;
        Redraw();
    }
}

void Text::MouseDown(int button, int shift, int x, int) {
    if (button != platform::kLeftButton) return;
    caret_ = OffsetAt(x - 1);
    // Shift-click keeps the old anchor and so extends the selection.
    if ((shift & platform::kShiftKey) == 0) anchor_ = caret_;
    selecting_ = true;
    KeepCaretVisible();
    Redraw();
}

void Text::MouseUp(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    selecting_ = false;
    // The click counts only when released within the control's bounds, W and H included.
    if (x >= 0 && y >= 0 && x <= W && y <= H && enabled_ && onClick) onClick();
}

void Text::KeyDown(int key, int shift, bool) {
    const bool extend = (shift & platform::kShiftKey) != 0;
    const bool ctrl = (shift & platform::kCtrlKey) != 0;
    const auto moveTo = [&](std::size_t offset) {
        caret_ = offset;
        if (!extend) anchor_ = caret_;
        KeepCaretVisible();
        Redraw();
    };
    switch (key) {
        case platform::keys::kLeft:
            // Without Shift, an existing selection collapses to its near edge instead of moving a
            // character.
            if (!extend && anchor_ != caret_) {
                moveTo(selStart());
            } else {
                moveTo(PreviousCharacter(text_, caret_));
            }
            break;
        case platform::keys::kRight:
            if (!extend && anchor_ != caret_) {
                moveTo(selEnd());
            } else {
                moveTo(NextCharacter(text_, caret_));
            }
            break;
        case platform::keys::kHome: moveTo(0); break;
        case platform::keys::kEnd: moveTo(text_.size()); break;
        case platform::keys::kBackspace:
            // With no selection, the character before the caret becomes the selection and is
            // removed. If the anchor does not move, nothing is deleted.
            if (anchor_ == caret_) anchor_ = PreviousCharacter(text_, caret_);
            if (anchor_ != caret_) ReplaceSelection("");
            break;
        case platform::keys::kDelete:
            if (anchor_ == caret_) anchor_ = NextCharacter(text_, caret_);
            if (anchor_ != caret_) ReplaceSelection("");
            break;
        default:
            if (!ctrl) break;
            if (key == 'A') {
                anchor_ = 0;
                caret_ = text_.size();
                KeepCaretVisible();
                Redraw();
            } else if ((key == 'C' || key == 'X') && anchor_ != caret_ && passwordChar_.empty()) {
                platform().SetClipboardText(text_.substr(selStart(), selEnd() - selStart()));
                if (key == 'X') ReplaceSelection("");
            } else if (key == 'V') {
                std::string pasted = platform().ClipboardText();
                // A single-line field takes the clipboard's first line.
                pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
                ReplaceSelection(pasted);
            }
            break;
    }
}

void Text::TextInput(std::string_view text) {
    // Control bytes and DEL are dropped one byte at a time. The bytes of multi-byte characters are
    // all at least 0x20 as unsigned, so they pass.
    std::string typed;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;
    if (!typed.empty()) ReplaceSelection(typed);
}

void Text::FocusChanged(bool gained) {
    focused_ = gained;
    // Losing focus also drops the hover look.
    if (!gained) look_ = Look::Normal;
    Redraw();
}

void Text::LeaveTick() {
    // Hover ends only once the pointer has left. Until then the leave timer is paused rather than
    // stopped.
    if (look_ == Look::Hover && !PointerInside()) {
        EndTracking();
        look_ = Look::Normal;
        Redraw();
    } else {
        PauseLeaveTimer();
    }
}

void Text::Resized() {
    fieldHeight_ = std::max(render::MeasureText(surface(), "A").height, 1);
    // The line's height comes from "A", at least 1, and it is centred vertically. With H 21 and
    // height 13 the top is 4.
    fieldTop_ = (H + 1 - fieldHeight_) / 2;
    look_ = Look::Normal;
    KeepCaretVisible();
    Redraw();
}

void Text::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    ColorValue border = BlendColor(SysColor(kButtonFace), SysColor(kDarkShadow3D), 50);
    // Hover takes precedence over focus for the border colour.
    if (look_ != Look::Normal) {
        border = SysColor(kDarkShadow3D);
    } else if (focused_ && enabled_) {
        border = SysColor(kHighlight);
    }
    FillRect(s, 0, 0, W, H, SysColor(kWindow));
    DrawPanel(s, 0, 0, W, H, border, 0, 0, 0);

    const int fieldWidth = W - 1;
    if (fieldWidth <= 0) return;
    // Drawing into a picture the field's width clips the text to the field before it is copied in
    // at column 1.
    render::Picture field(fieldWidth, fieldHeight_, static_cast<render::Color>(TranslateColor(SysColor(kWindow))),
                          s.scale());
    field.font = font();
    const int origin = TextOrigin();
    const std::string shown = Shown();
    PrintText(field, shown, origin, 0, SysColor(kWindowText));
    if (focused_ && anchor_ != caret_) {
        const int x1 = origin + ColumnOf(selStart());
        const int x2 = origin + ColumnOf(selEnd());
        FillRect(field, x1, 0, x2 - x1, fieldHeight_, SysColor(kHighlight));
        // The selected characters again, in the selection's text colour, clipped to the selection.
        render::Picture part(std::max(x2 - x1, 1), fieldHeight_,
                             static_cast<render::Color>(TranslateColor(SysColor(kHighlight))), s.scale());
        part.font = font();
        // Offsetting by -x1 puts the selection's first pixel at column 0 of part.
        PrintText(part, shown, origin - x1, 0, SysColor(kHighlightText));
        CopyBits(field, x1, 0, x2 - x1, fieldHeight_, part, 0, 0);
    }
    if (focused_) DrawLineRel(field, origin + ColumnOf(caret_), 0, 0, fieldHeight_, SysColor(kWindowText));
    // The copied height is also limited to H - 1, so the field never covers the bottom border.
    CopyBits(s, 1, fieldTop_, fieldWidth, std::min(fieldHeight_, std::max(H - 1, 0)), field, 0, 0);
}

}  // namespace tev::widgets

/*
 * Keeps the items in items_, where an empty spare slot always follows the last item, and draws
 * them as rows for RowList, which calls back through LastIndex, RowText, RowReleased and
 * PaintRows. PaintRows draws each visible item in the plain look, then draws the hovered and
 * selected rows again over them through DrawRow's modes.
 */
#include "widgets/list.h"

#include "platform/system_colors.h"

#include <algorithm>

namespace tev::widgets {

using namespace platform::syscolor;

List::List(Form& form, Control* parent) : RowList(form, parent), items_(1) {
    SetFont("meiryo", 9, 128);
}

void List::AddItem(std::string text, ColorValue foreColor, ColorValue backColor1, ColorValue backColor2,
                   std::int32_t flag) {
    if (!enabled_) return;
    items_.back() = Item{std::move(text), foreColor, backColor1, backColor2, flag};
    items_.emplace_back();
    const int n = static_cast<int>(items_.size()) - 1;
    m_.count = n >= 2 ? n - 1 : n;
    Relayout();
    Redraw();
}

// With [A, B, spare] the pop leaves [A, B], and emptying the last slot gives [A, spare]. With only
// the spare left, nothing is popped and the spare is emptied.
void List::RemoveItem() {
    if (!enabled_) return;
    if (items_.size() > 1) items_.pop_back();
    items_.back() = Item{};
    m_.count = static_cast<int>(items_.size()) - 1;
    Relayout();
    Redraw();
}

// Unlike AddItem and RemoveItem, this works while disabled, and it scrolls back to the top.
void List::Clear() {
    items_.assign(1, Item{});
    m_.top = 0;
    m_.count = 0;
    Redraw();
}

std::string List::ListText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
    return items_[static_cast<std::size_t>(index)].text;
}

// Every release reports, whatever row it was on; the handler reads ListIndex.
void List::RowReleased(int) {
    if (onSelect) onSelect();
}

void List::KeyDown(int key, int, bool) {
    if (KeysHeldOff()) return;
    // The target is a long long so that a page step from any selection cannot overflow int. Only
    // when MoveSelection reports a move is the press cleared and the choice reported.
    long long target = m_.selected;
    switch (key) {
        case platform::keys::kPageUp: target -= m_.rows; break;
        case platform::keys::kPageDown: target += m_.rows; break;
        // End goes to the last item (the last row that holds one), whatever the spare slot's state.
        case platform::keys::kEnd: target = ListMax(); break;
        case platform::keys::kHome: target = 0; break;
        case platform::keys::kLeft:
        case platform::keys::kUp: target -= 1; break;
        case platform::keys::kRight:
        case platform::keys::kDown: target += 1; break;
        default: return;
    }
    if (MoveSelection(target)) {
        ClearPress();
        Redraw();
        if (onSelect) onSelect();
    }
}

void List::DrawRow(render::Picture& work, int row, ColorValue textColor, ColorValue tone1, ColorValue tone2,
                   int mode) {
    // Skips rows outside the visible window, slots outside items_, and boxes narrower than 18,
    // because the fade line below is m_.width - 18 wide.
    if (static_cast<long long>(row) - m_.top > m_.rows || static_cast<long long>(row) + m_.top < 0 ||
        m_.width < 18 || row < 0 || static_cast<std::size_t>(row) >= items_.size())
        return;
    const Item& item = items_[static_cast<std::size_t>(row)];
    const int y = (row - m_.top) * m_.rowHeight;
    if (!item.text.empty()) {
        work.textColor = static_cast<render::Color>(TranslateColor(textColor == -1 ? SysColor(kWindowText) : textColor));
        int bw = render::MeasureText(work, item.text).width + 5;
        // The tinted box starts at x = 6 and must end inside the row. At width 100, a text 95 wide
        // would give 100, so it is cut to 93.
        if (m_.width < bw + 7) bw = m_.width - 7;
        if (mode == 2) DrawPanel(work, 2, y + 1, m_.width - 3, m_.rowHeight, tone2, 0, 0, 0);
        if (tone1 != -1) {
            DrawPanel(work, 6, y + 2, bw, m_.rowHeight - 2, BlendColor(tone1, SysColor(kButtonFace), 75),
                      BlendColor(tone2 == -1 ? SysColor(kWindow) : tone2, SysColor(kButtonFace), 50), 0, 1);
        }
        PrintText(work, item.text, 9, y + 3, item.foreColor);
    }
    // Only rows whose flag is 0 take the selection look. Flagged rows get a faded line across
    // their middle in the plain look instead.
    if (mode == 3 && item.flag == 0) {
        InvertBox(work, 3, y + 2, m_.width - 4, m_.rowHeight - 1);
        DrawPanel(work, 2, y + 1, m_.width - 3, m_.rowHeight, SysColor(kHighlight), 0, 0, 0);
    }
    if (mode == 0 && item.flag >= 1) {
        DrawFadeLine(work, 9, y + 2 + m_.rowHeight / 2, m_.width - 18, 0, SysColor(kButtonShadow),
                     SysColor(kButtonFace), 16);
    }
}

void List::PaintRows(render::Picture& work) {
    FillRect(work, 0, 0, m_.width + 1, m_.height + 1, SysColor(kButtonFace));
    // Stops at the last item, so the spare slot is never painted; with no items, ListMax is -1 and
    // the loop is skipped.
    const long long last = std::min<long long>(static_cast<long long>(m_.top) + m_.rows, ListMax());
    for (long long r = m_.top; r <= last; ++r) {
        const Item& item = items_[static_cast<std::size_t>(r)];
        if (!item.text.empty() || item.flag > 0) {
            DrawRow(work, static_cast<int>(r), item.foreColor, item.backColor1, item.backColor2, 0);
        }
    }
    // Hover or press is drawn over the plain rows first and the selection last, so the selection
    // stays on top.
    if (RowShown(m_.hover)) {
        if (m_.look == Look::Hover) {
            DrawRow(work, m_.hover, -1, -1, BlendColor(SysColor(kHighlight), SysColor(kButtonFace), 50), 2);
        } else if (IsPressed(m_.look)) {
            DrawRow(work, m_.hover, -1, -1, RgbValue(255, 200, 0), 2);
        }
    }
    if (RowShown(m_.selected)) DrawRow(work, m_.selected, -1, -1, -1, 3);
}

}  // namespace tev::widgets

/*
 * Drives a scrollable column of rows from mouse, wheel and timer events. Layout and pointer state
 * live in the RowScrollModel m_, and subclasses supply the row text, the row painting and the
 * reaction to a chosen row. Handlers change m_ through the model's free functions and then call
 * Redraw, and Paint renders m_ into an off-screen picture. A press on a bar arrow or on the track
 * records the part in barState and starts repeat_, whose ticks run RepeatStep. A row is chosen
 * only on release, and LeaveTick drops hover once the pointer leaves and opens the pop-up of a
 * long row.
 */
#include "widgets/row_list.h"

#include "platform/system_colors.h"

#include <algorithm>

namespace tev::widgets {

using namespace platform::syscolor;

namespace {

// kRepeatFirst is the wait before a held arrow or track repeats its first step; kRepeatNext is the
// interval of every later step.
constexpr int kRepeatFirst = 300;
constexpr int kRepeatNext = 50;

}  // namespace

RowList::RowList(Form& form, Control* parent)
    : Control(form, parent), repeat_(form.toolkit(), [this] { RepeatStep(); }) {
    leaveTimer.SetInterval(1);
    // Starting at the long interval makes the first repeat after a press wait longer than the
    // rest.
    repeat_.SetInterval(kRepeatFirst);
}

void RowList::SetEnabled(bool enabled) {
    enabled_ = enabled;
    SetSurfaceEnabled(enabled);
    Redraw();
}

// SetHover runs before popupRow_ is set because it clears popupRow_ whenever the hovered row
// changes; the other order would drop the requested pop-up.
void RowList::ShowLook(Look look, int hoverRow, BarZone barState, bool popup) {
    m_.look = look;
    m_.barState = barState;
    SetHover(hoverRow);
    popupRow_ = popup ? hoverRow : -1;
    Redraw();
}

void RowList::UpdateImage() {
    if (enabled_) Resized();
}

void RowList::Relayout() {
    NormaliseTop(m_);
    LayoutScrollBar(m_);
}

// rowHeight is the height of "A" plus 4, and MeasureRows derives rows from it, so a height of 200
// with rowHeight 20 gives rows 9. When rows reaches count, every row fits and top goes back to 0
// before Relayout places the thumb.
void RowList::Resized() {
    m_.width = std::max(width(), 0);
    m_.height = std::max(height(), 0);
    m_.rowHeight = render::MeasureText(surface(), "A").height + 4;
    MeasureRows(m_);
    if (m_.rows >= m_.count) m_.top = 0;
    Relayout();
    Redraw();
}

// rows is the shown count less one and count is the highest row index, so both upper bounds are
// inclusive. With top 5 and rows 9, rows 5 through 14 are shown.
bool RowList::RowShown(int row) const {
    return row >= 0 && row >= m_.top && static_cast<long long>(row) - m_.top <= m_.rows && row <= m_.count;
}

bool RowList::KeysHeldOff() const {
    if (IsPressed(m_.look)) return true;
    switch (m_.barState) {
        case BarZone::DownArrowHeld:
        case BarZone::DownArrowHeldOff:
        case BarZone::TrackBelowHeld:
        case BarZone::TrackBelowHeldOff:
        case BarZone::ThumbDragged:
        case BarZone::Track: return true;
        default: return false;
    }
}

// The bar takes the rightmost arrowSize pixels only while not every row fits.
bool RowList::InBarColumn(int x) const { return x > m_.width - m_.arrowSize && m_.rows < m_.count; }

// RepeatStep leaves the timer on the short interval, so the long one is restored here to make the
// next press wait again.
void RowList::ClearPress() {
    m_.look = Look::Normal;
    m_.barState = BarZone::None;
    repeat_.Stop();
    repeat_.SetInterval(kRepeatFirst);
}

// Moving hover to a different row hides any pop-up; setting the same row again keeps it.
void RowList::SetHover(int row) {
    if (row != m_.hover) popupRow_ = -1;
    m_.hover = row;
}

// Scrolls just enough to show the clamped target: above the view it becomes top, and below it
// becomes the last shown row. With top 0, rows 9 and target 15, top becomes 6.
bool RowList::MoveSelection(long long target) {
    const int before = m_.selected;
    m_.selected = static_cast<int>(std::clamp<long long>(target, 0, m_.count));
    if (m_.selected < m_.top) m_.top = m_.selected;
    if (static_cast<long long>(m_.selected) > static_cast<long long>(m_.top) + m_.rows) m_.top = m_.selected - m_.rows;
    Relayout();
    Redraw();
    return m_.selected != before;
}

void RowList::Scroll(int n) {
    // Nothing happens when the control is disabled, when every row fits, for n 0, or when
    // scrolling up while already at the top.
    if (!enabled_ || m_.rows >= m_.count || n == 0 || (n < 0 && m_.top == 0)) return;
    if (n > 0 && !(m_.top < LastIndex() && m_.top < m_.count - m_.rows)) return;
    long long top = static_cast<long long>(m_.top) + n;
    // With count 30, rows 9, top 18 and n 5, top 23 is cut to 21.
    top = std::clamp<long long>(top, 0, m_.count - m_.rows);
    top = std::min<long long>(top, LastIndex());
    m_.top = static_cast<int>(std::max<long long>(top, 0));
    LayoutScrollBar(m_);
    Redraw();
}

// Integer division by the negative divisor truncates toward zero and flips the sign. A wheelParam
// of -5242800 scrolls 2 rows down, and any value smaller in size than the divisor scrolls nothing.
void RowList::Wheel(std::int32_t wheelParam) { Scroll(wheelParam / -2621400); }

void RowList::MouseMove(int buttons, int, int x, int y) {
    TrackHover(x, y);
    if (m_.count == 0) return;
    const bool inside = x >= 0 && y >= 0 && x < m_.width && y < m_.height;
    // With no left button the pointer only hovers; with it held, the action follows what MouseDown
    // stored in barState.
    if ((buttons & platform::kLeftButton) == 0) {
        HoverAt(inside, x, y);
        Redraw();
        return;
    }
    m_.look = PressedLook(inside);
    const int a = m_.arrowSize;
    const bool inColumn = x >= m_.width - a && x <= m_.width;
    switch (m_.barState) {
        case BarZone::UpArrowHeld:
        case BarZone::UpArrowHeldOff:
            // A held part turns to its Off state while the pointer is off it, which stops repeat_;
            // coming back onto the part restarts it.
            HoldBarPart(BarZone::UpArrowHeld, BarZone::UpArrowHeldOff, inColumn && y >= 0 && y <= a);
            break;
        case BarZone::TrackAboveHeld:
        case BarZone::TrackAboveHeldOff:
            if (HoldBarPart(BarZone::TrackAboveHeld, BarZone::TrackAboveHeldOff,
                            inColumn && y >= a && y <= m_.thumbTop)) {
                // Moving grab to the pointer lets RepeatStep page toward where the pointer now is.
                m_.grab = y;
            }
            break;
        case BarZone::DownArrowHeld:
        case BarZone::DownArrowHeldOff:
            HoldBarPart(BarZone::DownArrowHeld, BarZone::DownArrowHeldOff,
                        inColumn && y >= m_.height - a && y <= m_.height);
            break;
        case BarZone::TrackBelowHeld:
        case BarZone::TrackBelowHeldOff:
            if (HoldBarPart(BarZone::TrackBelowHeld, BarZone::TrackBelowHeldOff,
                            inColumn && y >= static_cast<long long>(m_.thumbTop) + m_.thumbLength &&
                                y <= m_.height - a)) {
                m_.grab = y;
            }
            break;
        case BarZone::ThumbDragged: DragThumb(y); break;
        // None means the press began on the rows, so dragging moves the hover and may auto-scroll.
        case BarZone::None: DragOverRows(inside, y); break;
        default: break;
    }
    Redraw();
}

void RowList::HoverAt(bool inside, int x, int y) {
    if (!inside) {
        m_.look = Look::Normal;
        m_.barState = BarZone::None;
        return;
    }
    m_.look = Look::Hover;
    if (InBarColumn(x)) {
        m_.barState = BarZoneAt(y);
        SetHover(-1);
        return;
    }
    m_.barState = BarZone::None;
    bool valid = false;
    const int row = HitRow(m_, y, false, valid);
    SetHover(valid ? row : -1);
}

// The tests run in order, so the arrows win over the thumb. With arrowSize 22 and height 200, y 10
// is the up arrow and y 190 is the down arrow.
BarZone RowList::BarZoneAt(int y) const {
    const int a = m_.arrowSize;
    if (y < a) return BarZone::UpArrow;
    if (y > m_.height - a) return BarZone::DownArrow;
    if (y > m_.thumbTop && y < static_cast<long long>(m_.thumbTop) + m_.thumbLength) return BarZone::Thumb;
    return BarZone::Track;
}

bool RowList::HoldBarPart(BarZone on, BarZone off, bool pointerOnPart) {
    if (pointerOnPart) {
        m_.barState = on;
        repeat_.Start();
    } else {
        m_.barState = off;
        repeat_.Stop();
    }
    return pointerOnPart;
}

// grab holds the pointer's offset inside the thumb from PressBar, so y - grab is the thumb's new
// top pixel. top changes only when TopForThumbPixel reports a value in [0, count - rows].
void RowList::DragThumb(int y) {
    bool valid = false;
    const int top = TopForThumbPixel(
        m_, static_cast<int>(std::clamp<long long>(static_cast<long long>(y) - m_.grab, INT32_MIN, INT32_MAX)),
        valid);
    if (valid) m_.top = top;
    LayoutScrollBar(m_);
}

void RowList::DragOverRows(bool inside, int y) {
    // Dragging past the first or last row shown scrolls one row toward the pointer.
    bool valid = false;
    const int row = HitRow(m_, y, true, valid);
    SetHover(row);
    LayoutScrollBar(m_);
    // HitRow resets look to Normal when it scrolls, so the pressed look is applied again
    // afterwards.
    m_.look = PressedLook(inside);
}

// A press on the rows only moves hover (with auto-scroll); the selection waits for MouseUp.
void RowList::MouseDown(int button, int, int x, int y) {
    if (button != platform::kLeftButton || m_.count == 0) return;
    const bool inside = x >= 0 && y >= 0 && x < m_.width && y < m_.height;
    if (!inside) {
        m_.look = Look::Normal;
        m_.barState = BarZone::None;
        Redraw();
        return;
    }
    if (InBarColumn(x)) {
        PressBar(y);
    } else {
        m_.barState = BarZone::None;
        bool valid = false;
        SetHover(HitRow(m_, y, true, valid));
        LayoutScrollBar(m_);
    }
    m_.look = Look::Pressed;
    Redraw();
}

// The arrows respond always; the track and the thumb respond only when barUsable. With arrowSize
// 22, height 200, thumbTop 60 and thumbLength 40: y 50 pages up, y 80 grabs the thumb with grab
// 20, and y 120 pages down.
void RowList::PressBar(int y) {
    const int a = m_.arrowSize;
    bool step = false;
    if (y < a) {
        m_.barState = BarZone::UpArrowHeld;
        step = true;
    } else if (y > m_.height - a) {
        m_.barState = BarZone::DownArrowHeld;
        step = true;
    } else if (m_.barUsable) {
        if (y < m_.thumbTop) {
            m_.barState = BarZone::TrackAboveHeld;
            m_.grab = y;
            step = true;
        } else if (y <= static_cast<long long>(m_.thumbTop) + m_.thumbLength) {
            m_.barState = BarZone::ThumbDragged;
            m_.grab = y - m_.thumbTop;
        } else {
            m_.barState = BarZone::TrackBelowHeld;
            m_.grab = y;
            step = true;
        }
    }
    if (step) {
        // The press steps once at once; the repeat follows after the first interval.
        repeat_.SetInterval(kRepeatFirst);
        repeat_.Start();
        RepeatStep();
        // RepeatStep has just switched the timer to kRepeatNext, so the long first interval is set
        // back here.
        repeat_.SetInterval(kRepeatFirst);
    }
}

// The arrows move one row and the track pages by rows + 1. Paging stops, and stops the timer, at
// the top whose thumb would be centred under grab. With height 200, arrowSize 22, count 100 and
// rows 9, the thumb is 34 long. grab 150 then gives pixel 133 and a limit of 83, so paging down
// goes 10, 20, … 80 and then stops at 83.
void RowList::RepeatStep() {
    // The first tick switches the timer to the fast rate.
    if (repeat_.interval() != kRepeatNext) repeat_.SetInterval(kRepeatNext);
    long long top = m_.top;
    const double pointerPixel = static_cast<double>(m_.grab) - m_.thumbLength / 2.0;
    const auto topAtPointer = [&]() {
        bool valid = false;
        return TopForThumbPixel(m_, static_cast<int>(std::clamp(pointerPixel, -1e9, 1e9)), valid);
    };
    switch (m_.barState) {
        case BarZone::UpArrowHeld: top -= 1; break;
        case BarZone::DownArrowHeld: top += 1; break;
        case BarZone::TrackAboveHeld: {
            top -= static_cast<long long>(m_.rows) + 1;
            const long long limit = topAtPointer();
            if (limit > top) {
                top = limit;
                repeat_.Stop();
            }
            break;
        }
        case BarZone::TrackBelowHeld: {
            top += static_cast<long long>(m_.rows) + 1;
            const long long limit = topAtPointer();
            if (limit < top) {
                top = limit;
                repeat_.Stop();
            }
            break;
        }
        default: repeat_.Stop(); return;
    }
    m_.top = static_cast<int>(std::clamp<long long>(top, 0, std::max(m_.count - m_.rows, 0)));
    LayoutScrollBar(m_);
    Redraw();
}

// A row is chosen only when the release is inside the control, off the bar column (or with no bar
// shown), on a non-empty list, and after a press that held no bar part. Auto-scroll clamps the row
// into the list, so it is always valid here.
void RowList::MouseUp(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    const bool inside = x >= 0 && y >= 0 && x < m_.width && y < m_.height;
    int chosen = -1;
    if (inside) {
        if (m_.count != 0 && (x <= m_.width - m_.arrowSize || m_.rows >= m_.count) && m_.barState == BarZone::None) {
            bool valid = false;
            const int row = HitRow(m_, y, true, valid);
            if (valid) chosen = row;
        }
    } else {
        EndTracking();
    }
    ClearPress();
    if (chosen >= 0) {
        SetHover(chosen);
        m_.selected = chosen;
    }
    LayoutScrollBar(m_);
    Redraw();
    // The subclass hears of the choice last, after the selection and the image are updated.
    if (chosen >= 0) RowReleased(chosen);
}

void RowList::FocusChanged(bool gained) {
    focused_ = gained;
    Redraw();
}

// Once the pointer has left, a hovered list clears its hover and any press; otherwise the timer
// pauses. While the pointer is inside, the pop-up opens only when the same row stayed hovered
// since the previous tick, no bar part is active, the row is in the list and its text is wider
// than the room for it.
void RowList::LeaveTick() {
    if (!PointerInside()) {
        if (m_.look == Look::Hover) {
            SetHover(-1);
            ClearPress();
            EndTracking();
            Redraw();
        } else {
            PauseLeaveTimer();
        }
        lastTickHover_ = -1;
        return;
    }
    const int row = m_.hover;
    if (row == lastTickHover_ && m_.barState == BarZone::None && row >= 0 && row <= m_.count && popupRow_ != row &&
        width() > 67 && render::MeasureText(surface(), RowText(row)).width > m_.width - 18) {
        popupRow_ = row;
        Redraw();
    } else if (row == lastTickHover_) {
        PauseLeaveTimer();  // the hovered row stayed and its pop-up, if any, is shown
    }
    lastTickHover_ = row;
}

// Draws into an off-screen picture and copies it once. The order is: rows, the bar when not every
// row fits, the focus lines on the left edge, the pop-up on top, then the subclass's last touches.
void RowList::Paint() {
    if (width() <= 0 || height() <= 0) return;
    render::Picture work(width(), height(), 0, surface().scale());
    work.font = font();
    PaintRows(work);
    if (m_.rows < m_.count) DrawScrollBar(work, m_);
    if (focused_ && enabled_) {
        DrawFadeLine(work, 0, 0, 0, m_.height, SysColor(kHighlight), SysColor(kButtonFace), 16);
        DrawFadeLine(work, 1, 0, 0, m_.height, SysColor(kWindow), SysColor(kButtonFace), 16);
    }
    if (popupRow_ >= 0 && popupRow_ == m_.hover) {
        DrawPopup(work, popupRow_, SysColor(kInfoText), SysColor(kWindowFrame), SysColor(kInfoBackground));
    }
    FinishPaint(work);
    CopyBits(drawingSurface(), 0, 0, width(), height(), work, 0, 0);
}

void RowList::DrawPopup(render::Picture& work, int row, ColorValue textColor, ColorValue frameColor,
                        ColorValue backColor) {
    if (m_.width <= 67 || !RowShown(row)) return;
    const std::string text = RowText(row);
    const int wrapWidth = m_.width - 37;
    const int pad = (m_.rowHeight - render::MeasureText(work, " ").height) / 2;
    int th = 0;
    // This call fills th with the wrapped text's height, which sets the box height with pad above
    // and below.
    PrintWrapped(work, text, 0, 0, wrapWidth, th, textColor, true);
    const int bh = th + 2 * pad;
    // The box goes below the row; if it would reach the bottom, it moves above the row, never
    // higher than y 2. With rowHeight 20, top 0, row 8, height 200 and bh 40, 180 + 40 reaches
    // 200, so the box starts at 120.
    int boxTop = (row - m_.top + 1) * m_.rowHeight;
    if (boxTop + bh >= m_.height) boxTop = boxTop - bh - m_.rowHeight;
    boxTop = std::max(boxTop, 2);
    const int arrowY = boxTop + (m_.rowHeight - 12) / 2;
    int unused = 0;
    // A first layer of panel, arrow and text is blurred. The shadow, a translucent fill, the
    // frame, and the arrow and text are then drawn over it.
    DrawPanel(work, 10, boxTop + 1, m_.width - 21, bh - 3, SysColor(kWindow), 0, 0, 0);
    DrawGlyph(work, kGlyphArrowRight, 12, arrowY, 12, 12, SysColor(kWindowFrame));
    PrintWrapped(work, text, 28, boxTop + pad, wrapWidth, unused, backColor, false);
    BlurArea(work, 10, boxTop + 1, m_.width - 20, bh - 2, 2, toolkit().BlurDepth());
    DropShadow(work, 9, boxTop, m_.width - 18, bh, SysColor(kWindowFrame));
    TranslucentFill(work, 9, boxTop, m_.width - 18, bh, backColor, 128);
    DrawPanel(work, 9, boxTop, m_.width - 19, bh - 1, frameColor, 0, 0, 0);
    DrawGlyph(work, kGlyphArrowRight, 12, arrowY, 12, 12, SysColor(kHighlight));
    PrintWrapped(work, text, 28, boxTop + pad, wrapWidth, unused, textColor, false);
}

}  // namespace tev::widgets

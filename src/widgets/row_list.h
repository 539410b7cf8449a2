#pragma once

#include "widgets/form.h"
#include "widgets/row_scroll_model.h"

#include <string>

namespace tev::widgets {

// What the list and the file browser share: a column of rows over the row-and-scroll model with its
// own scroll bar, hover and press highlighting, the repeat timer of the scroll bar, the wheel, the
// pop-up that shows the whole text of a long row, and the row and pop-up painters.
class RowList : public Control {
public:
    const RowScrollModel& model() const { return m_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Scrolls by n rows, refusing moves that cannot scroll.
    void Scroll(int n);
    // Re-runs the resize handling when enabled.
    void UpdateImage();
    const Timer& repeatTimer() const { return repeat_; }
    // The row whose pop-up is showing, or -1.
    int popupRow() const { return popupRow_; }
    // Draws the list with a look, a hovered row, a scroll-bar state and optionally the hovered row's
    // pop-up, without any input, for galleries and screenshots.
    void ShowLook(Look look, int hoverRow, BarZone barState, bool popup);
    void ShowFocus(bool focused) { FocusChanged(focused); }
    // Selects a row from code and keeps it in view, raising no event.
    void ShowSelected(int row) { MoveSelection(row); }

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;
    void Wheel(std::int32_t wheelParam) override;
    void FocusChanged(bool gained) override;
    bool CanFocus() const override { return enabled_; }

protected:
    RowList(Form& form, Control* parent);

    // The index of the last row that holds an entry (N - 1).
    virtual int LastIndex() const = 0;
    virtual std::string RowText(int row) const = 0;
    // A left-button release chose this row (already hover and selected).
    virtual void RowReleased(int row) = 0;
    // Paints the rows, the hovered and the selected row into the work picture.
    virtual void PaintRows(render::Picture& work) = 0;
    // Last touches before the work picture is shown.
    virtual void FinishPaint(render::Picture&) {}

    void Resized() override;
    void Paint() override;
    void LeaveTick() override;

    bool RowShown(int row) const;
    // Keys wait while the list is pressed, while the lower half of the scroll bar is held or the
    // thumb dragged, and while the pointer rests on the track.
    bool KeysHeldOff() const;
    // Clamps the selection to [0, count], keeps it in view and redraws; tells whether it moved.
    bool MoveSelection(long long target);
    void ClearPress();
    void SetHover(int row);
    void Relayout();
    void DrawPopup(render::Picture& work, int row, ColorValue textColor, ColorValue frameColor,
                   ColorValue backColor);

    RowScrollModel m_;
    bool enabled_ = true;
    bool focused_ = false;
    Timer repeat_;

private:
    void RepeatStep();
    bool InBarColumn(int x) const;
    // The pointer moving with no button held: which row or scroll-bar part it is over.
    void HoverAt(bool inside, int x, int y);
    BarZone BarZoneAt(int y) const;
    // The pointer moving with the left button held, by what the press took hold of.
    bool HoldBarPart(BarZone on, BarZone off, bool pointerOnPart);
    void DragThumb(int y);
    void DragOverRows(bool inside, int y);
    void PressBar(int y);

    int lastTickHover_ = -1;
    int popupRow_ = -1;
};

}  // namespace tev::widgets

#pragma once

#include "widgets/form.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tev::widgets {

// A single-line text field inside the toolkit's owner-drawn border: caret, selection, typing
// (including text composed by an input method), Backspace and Delete, Home and End, the arrows with
// Shift to select, and the clipboard (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V).
class Text : public Control {
public:
    explicit Text(Form& form, Control* parent = nullptr);

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    const std::string& PassWordChar() const { return passwordChar_; }
    void SetPassWordChar(std::string c);
    // 0 left, 1 right, 2 centre.
    std::int16_t Alingnment() const { return alignment_; }
    void SetAlingnment(std::int16_t alignment);
    // While false the field still takes typing but raises no events.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Selects from the start up to the first "." (everything when there is none).
    void SelectFileName();
    // The selection as byte offsets into the text: [selStart, selEnd).
    std::size_t selStart() const { return std::min(anchor_, caret_); }
    std::size_t selEnd() const { return std::max(anchor_, caret_); }
    std::size_t caret() const { return caret_; }
    Look look() const { return look_; }
    // Draws the field hovered or not without any input, for galleries and screenshots.
    void ShowLook(Look look) {
        look_ = look;
        Redraw();
    }

    std::function<void()> onClick;
    std::function<void()> onChange;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;
    void KeyDown(int key, int shift, bool repeat) override;
    void TextInput(std::string_view text) override;
    void FocusChanged(bool gained) override;
    bool CanFocus() const override { return true; }

protected:
    void Resized() override;
    void Paint() override;
    void LeaveTick() override;

private:
    std::string Shown() const;
    // The byte offset of the character boundary nearest to field column x.
    std::size_t OffsetAt(int x) const;
    int ColumnOf(std::size_t offset) const;
    int TextOrigin() const;
    void ReplaceSelection(std::string_view with);
    void Changed();
    void KeepCaretVisible();

    std::string text_;
    std::string passwordChar_;
    std::int16_t alignment_ = 0;
    bool enabled_ = true;
    bool focused_ = false;
    Look look_ = Look::Normal;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    int scroll_ = 0;
    int fieldTop_ = 0;
    int fieldHeight_ = 0;
    bool selecting_ = false;
};

}  // namespace tev::widgets

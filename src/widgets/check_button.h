#pragma once

#include "widgets/form.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tev::widgets {

// The value of a check button. A locked button is drawn in the disabled colours and its surface
// ignores the pointer; a click toggles only Off and On.
enum class CheckValue : std::int32_t { Off = 0, On = 1, OffLocked = 2, OnLocked = 3 };

constexpr bool IsChecked(CheckValue value) { return value == CheckValue::On || value == CheckValue::OnLocked; }
constexpr bool IsLocked(CheckValue value) { return value == CheckValue::OffLocked || value == CheckValue::OnLocked; }

// A check button with a caption.
class CheckButton : public Control {
public:
    explicit CheckButton(Form& form, Control* parent = nullptr);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    CheckValue Value() const { return value_; }
    void SetValue(CheckValue value);

    Look look() const { return look_; }
    // Draws the button in a look without any input, for galleries and screenshots.
    void ShowLook(Look look) { SetLook(look); }
    std::function<void()> onClick;
    // Every pointer move: buttons, shift, x, y.
    std::function<void(int, int, int, int)> onMouseMove;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;

protected:
    void Paint() override;
    void LeaveTick() override;

private:
    void SetLook(Look look);

    std::string caption_;
    CheckValue value_ = CheckValue::Off;
    Look look_ = Look::Normal;
};

// A titled frame around a group of controls; the controls placed in it are its children.
class Frame : public Control {
public:
    explicit Frame(Form& form, Control* parent = nullptr);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

protected:
    void Paint() override;

private:
    std::string caption_;
};

}  // namespace tev::widgets

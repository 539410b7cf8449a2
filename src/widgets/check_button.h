#pragma once

#include "widgets/form.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tev::widgets {

// A check button with four values: 0 off, 1 on, 2 off and locked, 3 on and locked. A locked button
// is drawn in the disabled colours and its surface ignores the pointer.
class CheckButton : public Control {
public:
    explicit CheckButton(Form& form, Control* parent = nullptr);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t value);

    int look() const { return look_; }
    // Draws the button in a look without any input, for galleries and screenshots.
    void ShowLook(int look) { SetLook(look); }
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
    void SetLook(int look);

    std::string caption_;
    std::int32_t value_ = 0;
    int look_ = 0;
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

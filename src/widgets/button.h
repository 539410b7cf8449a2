#pragma once

#include "widgets/form.h"

#include <functional>
#include <string>

namespace tev::widgets {

// A push button with a caption and an optional icon.
class Button : public Control {
public:
    explicit Button(Form& form, Control* parent = nullptr);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Copies a green-keyed icon (pure green is transparent) and prepares it for drawing.
    void SetPicture(const render::Picture& icon);

    Look look() const { return look_; }
    // Draws the button in a look without any input, for galleries and screenshots; the next pointer
    // or key event replaces it.
    void ShowLook(Look look) { SetLook(look); }
    void ShowFocus(bool focused) { FocusChanged(focused); }
    std::function<void()> onClick;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;
    void KeyDown(int key, int shift, bool repeat) override;
    void KeyUp(int key, int shift) override;
    void FocusChanged(bool gained) override;
    bool CanFocus() const override { return enabled_; }

protected:
    void Paint() override;
    void LeaveTick() override;

private:
    void SetLook(Look look);
    void Click();

    std::string caption_;
    bool enabled_ = true;
    bool focused_ = false;
    Look look_ = Look::Normal;
    render::Picture icon_;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
};

}  // namespace tev::widgets

#pragma once

#include "widgets/form.h"

#include <functional>
#include <string>
#include <vector>

namespace tev::widgets {

// A row of option buttons of which exactly one is chosen, each a round mark with a caption in an
// equal share of the control's width. A click on an option chooses it; a locked option is drawn in
// the disabled colours and ignores the pointer, and stays chosen when it was, so that it is chosen
// again when it is unlocked.
class OptionButtons : public Control {
public:
    explicit OptionButtons(Form& form, Control* parent = nullptr);

    // The captions, one option each, left to right; the first is chosen and none is locked.
    void SetOptions(std::vector<std::string> captions);
    const std::vector<std::string>& Captions() const { return captions_; }
    int Chosen() const { return chosen_; }
    // Chooses an option without reporting it; an index outside the options is ignored.
    void SetChosen(int option);
    bool Locked(int option) const;
    void SetLocked(int option, bool locked);
    // The option whose share of the width holds x (control coordinates), or -1.
    int OptionAt(int x, int y) const;

    // The option under the pointer (-1: none) and how it shows the pointer.
    int HotOption() const { return hot_; }
    Look look() const { return look_; }
    // A click chose another option: its index.
    std::function<void(int)> onChange;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;

protected:
    void Paint() override;
    void LeaveTick() override;

private:
    void SetHot(int option, Look look);
    void PaintOption(int option);

    std::vector<std::string> captions_;
    std::vector<bool> locked_;
    int chosen_ = 0;
    // The option the pointer is on and its look; the option the left button went down on (-1: none).
    int hot_ = -1;
    Look look_ = Look::Normal;
    int pressed_ = -1;
};

}  // namespace tev::widgets

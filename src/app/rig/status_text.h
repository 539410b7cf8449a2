#pragma once

#include "widgets/form.h"

#include <string>

namespace tev::app::rig {

// One line of text along a window's bottom edge, parted from what is above it by an etched line.
class StatusText : public widgets::Control {
public:
    explicit StatusText(widgets::Form& form, Control* parent = nullptr);

    void Show(std::string text);
    const std::string& text() const { return text_; }

protected:
    void Paint() override;

private:
    std::string text_;
};

}  // namespace tev::app::rig

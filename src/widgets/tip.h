#pragma once

#include "widgets/form.h"

#include <string>
#include <string_view>

namespace tev::widgets {

// A tip: one line of text in a small framed box that lies over the other controls of its window
// and lets the pointer through to them, for a text its control has no room to show whole.
class Tip : public Control {
public:
    explicit Tip(Form& form);

    // Shows the text with the box's top-left corner at (x, y) in the window, above every other
    // control; the box is as large as the text.
    void ShowAt(int x, int y, std::string_view text);
    void Hide() { SetVisible(false); }
    // The size of the box for a text.
    render::TextSize SizeFor(std::string_view text) const;
    const std::string& text() const { return text_; }

    bool TakesPointer() const override { return false; }

protected:
    void Paint() override;

private:
    std::string text_;
};

}  // namespace tev::widgets

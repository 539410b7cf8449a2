#pragma once

#include "widgets/form.h"
#include "widgets/toolkit.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tev::app {

// The line at the main window's bottom that says what the last action did. A text shows for
// kShownFor milliseconds and then clears; a lasting text (a finished Auto Scan) stays until it is
// cleared or replaced.
class StatusLine : public widgets::Control {
public:
    static constexpr int kShownFor = 4000;

    explicit StatusLine(widgets::Form& form);

    void Show(std::string text, bool lasting = false);
    void Clear();
    // Clears a lasting text; a passing one runs out on its own.
    void ClearLasting();
    const std::string& text() const { return text_; }
    bool lasting() const { return lasting_; }

protected:
    void Paint() override;

private:
    std::string text_;
    bool lasting_ = false;
    widgets::Timer expiry_;
};

// The list of the window's keys, drawn over the preview while it is open. A click on it closes it.
class HelpPanel : public widgets::Control {
public:
    // One line: the key as shown, and what it does.
    using Line = std::pair<std::string, std::string>;

    HelpPanel(widgets::Form& form, widgets::Control* parent, std::vector<Line> lines);

    std::function<void()> onClose;
    void MouseUp(int button, int shift, int x, int y) override;

protected:
    void Paint() override;

private:
    std::vector<Line> lines_;
};

}  // namespace tev::app

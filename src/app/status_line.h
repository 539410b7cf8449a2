#pragma once

#include "widgets/button.h"
#include "widgets/form.h"
#include "widgets/toolkit.h"

#include <functional>
#include <memory>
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

    // A click on the line (the window opens the warning list with it).
    std::function<void()> onClick;
    void MouseUp(int button, int shift, int x, int y) override;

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

// The warnings of the definition loaded last, over the main window's groups while it is open: a
// title, each warning word-wrapped, and buttons that copy them all as text and close the list. The
// wheel scrolls a list longer than the panel.
class WarningPanel : public widgets::Control {
public:
    WarningPanel(widgets::Form& form, std::string copyCaption, std::string closeCaption);

    void SetWarnings(std::string title, std::vector<std::string> texts);
    const std::vector<std::string>& texts() const { return texts_; }
    // The list as plain text, one warning a line, as Copy puts it on the clipboard.
    std::string PlainText() const;

    std::function<void()> onCopy;
    std::function<void()> onClose;
    void Wheel(std::int32_t wheelParam) override;
    void Scroll(int lines);

    std::unique_ptr<widgets::Button> Copy;
    std::unique_ptr<widgets::Button> Close;

protected:
    void Paint() override;
    void Resized() override;

private:
    std::string title_;
    std::vector<std::string> texts_;
    int firstShown_ = 0;
};

}  // namespace tev::app

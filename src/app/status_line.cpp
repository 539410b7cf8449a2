/*
 * Implements three controls in the window's font: a status line, a help panel and a warning panel.
 * The status line's timer clears a passing text after kShownFor, while a lasting text stops that
 * timer and stays. The help panel lays out key and meaning pairs in two columns spread over its
 * height. The warning panel shows its title and two buttons at the top and scrolls word-wrapped
 * warnings below them. Clicks go to callbacks the owner sets; each change of text or scroll
 * position redraws at once, and painting reads only the stored fields.
 */
#include "app/status_line.h"

#include "platform/system_colors.h"
#include "widgets/drawing.h"

#include <algorithm>

namespace tev::app {

namespace {

using platform::syscolor::kButtonFace;
using platform::syscolor::kButtonHighlight;
using platform::syscolor::kButtonShadow;
using platform::syscolor::kButtonText;
using platform::syscolor::kHighlight;
using platform::syscolor::kWindow;
using widgets::SysColor;

// The face the window's check buttons use, so the line reads like their captions.
constexpr const char* kFaceName = "meiryo";
constexpr double kFacePoints = 9;
constexpr int kJapanese = 128;

}  // namespace

// When the timer fires it calls Clear, so a passing text ends without the owner polling. The
// interval is set once here; Show and Clear only start or stop the timer.
StatusLine::StatusLine(widgets::Form& form) : Control(form, nullptr), expiry_(form.toolkit(), [this] { Clear(); }) {
    expiry_.SetInterval(kShownFor);
    SetFont(kFaceName, kFacePoints, kJapanese);
}

void StatusLine::Show(std::string text, bool lasting) {
    text_ = std::move(text);
    lasting_ = lasting;
    // A lasting text stops the timer, so an expiry still pending from an earlier passing text
    // cannot clear it.
    if (lasting_) {
        expiry_.Stop();
    } else {
        expiry_.Start();
    }
    Redraw();
}

void StatusLine::Clear() {
    expiry_.Stop();
    lasting_ = false;
    // The timer and flag are reset first in every case; an already empty line then returns without
    // a repaint.
    if (text_.empty()) return;
    text_.clear();
    Redraw();
}

void StatusLine::ClearLasting() {
    if (lasting_) Clear();
}

void StatusLine::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    widgets::FillRect(s, 0, 0, W + 1, H + 1, SysColor(kButtonFace));
    // An etched line parts the line from the groups above it.
    widgets::DrawLineRel(s, 0, 0, W + 1, 0, SysColor(kButtonShadow));
    widgets::DrawLineRel(s, 0, 1, W + 1, 0, SysColor(kButtonHighlight));
    if (text_.empty()) return;
    const int th = render::MeasureText(s, text_).height;
    widgets::PrintText(s, text_, 6, 1 + (H - th) / 2, SysColor(kButtonText));
}

void StatusLine::MouseUp(int button, int, int, int) {
    // Only the left button calls onClick, and a click does nothing while onClick is unset.
    if (button == platform::kLeftButton && onClick) onClick();
}

HelpPanel::HelpPanel(widgets::Form& form, widgets::Control* parent, std::vector<Line> lines)
    : Control(form, parent), lines_(std::move(lines)) {
    SetFont(kFaceName, kFacePoints, kJapanese);
    SetVisible(false);
}

void HelpPanel::MouseUp(int button, int, int, int) {
    if (button == platform::kLeftButton && onClose) onClose();
}

void HelpPanel::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    widgets::FillRect(s, 0, 0, W + 1, H + 1, SysColor(kWindow));
    widgets::DrawPanel(s, 0, 0, W, H, SysColor(kButtonShadow), 0, 0, 0);
    // Only the keys are measured: keyWidth lines up the description column, and lineHeight sets
    // the smallest pitch.
    int keyWidth = 0;
    int lineHeight = 0;
    for (const Line& line : lines_) {
        const render::TextSize size = render::MeasureText(s, line.first);
        keyWidth = std::max(keyWidth, size.width);
        lineHeight = std::max(lineHeight, size.height);
    }
    // The lines share the panel's height evenly when they fit, else they sit one text height apart.
    const int count = static_cast<int>(lines_.size());
    // With H = 206 and four lines of height 14, (206 - 6) / 4 = 50, so the pitch is 50 and y
    // starts at 3. With twenty lines, 200 / 20 = 10 < 14, so the pitch is 14 and y = 3 + (200 -
    // 280) / 2 = -37, and the list spills over both edges equally. A count of 0 skips the
    // division.
    const int pitch = count > 0 ? std::max(lineHeight, (H - 6) / count) : lineHeight;
    int y = 3 + (H - 6 - pitch * count) / 2;
    for (const Line& line : lines_) {
        const int top = y + (pitch - lineHeight) / 2;
        widgets::PrintText(s, line.first, 8, top, SysColor(kHighlight));
        // Descriptions start 10 pixels past the widest key, so they all share one left edge.
        widgets::PrintText(s, line.second, 8 + keyWidth + 10, top, SysColor(kButtonText));
        y += pitch;
    }
}

namespace {

constexpr int kPanelMargin = 8;
constexpr int kPanelButtonWidth = 64;
constexpr int kPanelButtonHeight = 22;

}  // namespace

WarningPanel::WarningPanel(widgets::Form& form, std::string copyCaption, std::string closeCaption)
    : Control(form, nullptr),
      Copy(std::make_unique<widgets::Button>(form, this)),
      Close(std::make_unique<widgets::Button>(form, this)) {
    SetFont(kFaceName, kFacePoints, kJapanese);
    Copy->SetCaption(std::move(copyCaption));
    Close->SetCaption(std::move(closeCaption));
    // The lambdas look up onCopy and onClose only when clicked, so the owner may set them after
    // construction.
    Copy->onClick = [this] {
        if (onCopy) onCopy();
    };
    Close->onClick = [this] {
        if (onClose) onClose();
    };
    SetVisible(false);
}

void WarningPanel::SetWarnings(std::string title, std::vector<std::string> texts) {
    title_ = std::move(title);
    texts_ = std::move(texts);
    // A new list scrolls back to the top, so an offset left from a longer list never skips
    // warnings.
    firstShown_ = 0;
    Redraw();
}

std::string WarningPanel::PlainText() const {
    std::string text;
    // Every warning, the last included, ends with a newline; an empty list gives an empty string.
    for (const std::string& line : texts_) text += line + "\n";
    return text;
}

// A positive wheel value scrolls up one warning; zero or negative scrolls down one.
void WarningPanel::Wheel(std::int32_t wheelParam) { Scroll(wheelParam > 0 ? -1 : 1); }

void WarningPanel::Scroll(int lines) {
    // The offset stays between 0 and the last index, so at least one warning remains shown. With 5
    // warnings at offset 4, Scroll(1) clamps 5 to 4, and the method returns without a redraw.
    const int first = std::clamp(firstShown_ + lines, 0, std::max(0, static_cast<int>(texts_.size()) - 1));
    if (first == firstShown_) return;
    firstShown_ = first;
    Redraw();
}

void WarningPanel::Resized() {
    const int top = kPanelMargin - 4;
    // With W = 400, Close sits at x 328 and Copy at 256, both 64 wide. That leaves an 8-pixel gap
    // between them, with Close outermost.
    Close->Move(W - kPanelMargin - kPanelButtonWidth, top, kPanelButtonWidth, kPanelButtonHeight);
    Copy->Move(W - 2 * (kPanelMargin + kPanelButtonWidth), top, kPanelButtonWidth, kPanelButtonHeight);
    Redraw();
}

void WarningPanel::Paint() {
    if (W < 0 || H < 0) return;
    auto& s = drawingSurface();
    widgets::FillRect(s, 0, 0, W + 1, H + 1, SysColor(kWindow));
    widgets::DrawPanel(s, 0, 0, W, H, SysColor(kButtonShadow), 0, 0, 0);
    widgets::PrintText(s, title_, kPanelMargin, kPanelMargin, SysColor(kHighlight));
    const int textWidth = W - 2 * kPanelMargin;
    int y = kPanelMargin + kPanelButtonHeight + 4;
    // When scrolled, a note counts the warnings hidden above, and the list moves down one text
    // height plus 2.
    if (firstShown_ > 0) {
        widgets::PrintText(s, "(" + std::to_string(firstShown_) + " above)", kPanelMargin, y, SysColor(kButtonShadow));
        y += render::MeasureText(s, "(").height + 2;
    }
    // The loop stops once y reaches the bottom margin, but a warning that starts above it may
    // still wrap past it.
    for (std::size_t i = static_cast<std::size_t>(firstShown_); i < texts_.size() && y < H - kPanelMargin; ++i) {
        int height = 0;
        // Both calls pass the same warning and differ only in the final flag. y then advances by
        // the height the calls leave in height, plus 6.
        widgets::PrintWrapped(s, texts_[i], kPanelMargin, y, textWidth, height, SysColor(kButtonText), true);
        widgets::PrintWrapped(s, texts_[i], kPanelMargin, y, textWidth, height, SysColor(kButtonText), false);
        y += height + 6;
    }
}

}  // namespace tev::app

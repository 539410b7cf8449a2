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

StatusLine::StatusLine(widgets::Form& form) : Control(form, nullptr), expiry_(form.toolkit(), [this] { Clear(); }) {
    expiry_.SetInterval(kShownFor);
    SetFont(kFaceName, kFacePoints, kJapanese);
}

void StatusLine::Show(std::string text, bool lasting) {
    text_ = std::move(text);
    lasting_ = lasting;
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
    int keyWidth = 0;
    int lineHeight = 0;
    for (const Line& line : lines_) {
        const render::TextSize size = render::MeasureText(s, line.first);
        keyWidth = std::max(keyWidth, size.width);
        lineHeight = std::max(lineHeight, size.height);
    }
    // The lines share the panel's height evenly when they fit, else they sit one text height apart.
    const int count = static_cast<int>(lines_.size());
    const int pitch = count > 0 ? std::max(lineHeight, (H - 6) / count) : lineHeight;
    int y = 3 + (H - 6 - pitch * count) / 2;
    for (const Line& line : lines_) {
        const int top = y + (pitch - lineHeight) / 2;
        widgets::PrintText(s, line.first, 8, top, SysColor(kHighlight));
        widgets::PrintText(s, line.second, 8 + keyWidth + 10, top, SysColor(kButtonText));
        y += pitch;
    }
}

}  // namespace tev::app

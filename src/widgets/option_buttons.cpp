/*
 * Keeps the captions, the locks, the chosen index and the hover and press state, and turns pointer
 * events into a choice. MouseDown records the pressed option, and MouseMove keeps it hot in a
 * pressed look while the button is held. MouseUp chooses an option only when the release lands on
 * the same unlocked option; LeaveTick drops a hover once the pointer has gone. OptionAt and
 * PaintOption compute each option's equal share of the width the same way.
 */
#include "widgets/option_buttons.h"

#include "platform/system_colors.h"

#include <utility>

namespace tev::widgets {

using namespace platform::syscolor;

namespace {

// The round mark, 13 x 13: its ring ('#'), the face inside it ('.') and the dot of the chosen
// option ('o'); spaces show the button face.
constexpr int kMarkSize = 13;
constexpr const char* kMark[kMarkSize] = {
    "    #####    ",
    "  ##.....##  ",
    " #.........# ",
    " #.........# ",
    "#....ooo....#",
    "#...ooooo...#",
    "#...ooooo...#",
    "#...ooooo...#",
    "#....ooo....#",
    " #.........# ",
    " #.........# ",
    "  ##.....##  ",
    "    #####    ",
};
// The caption starts this far right of its option's left edge.
constexpr int kCaptionLeft = 17;

}  // namespace

OptionButtons::OptionButtons(Form& form, Control* parent) : Control(form, parent) { SetFont("meiryo", 9, 128); }

// No option is locked, hovered or pressed afterwards, and the first is chosen even when there are
// no captions.
void OptionButtons::SetOptions(std::vector<std::string> captions) {
    captions_ = std::move(captions);
    locked_.assign(captions_.size(), false);
    chosen_ = 0;
    hot_ = pressed_ = -1;
    Redraw();
}

void OptionButtons::SetChosen(int option) {
    if (option < 0 || option >= static_cast<int>(captions_.size()) || option == chosen_) return;
    chosen_ = option;
    Redraw();
}

bool OptionButtons::Locked(int option) const {
    // Indices outside the options, including OptionAt's -1, read as unlocked.
    return option >= 0 && option < static_cast<int>(locked_.size()) && locked_[static_cast<std::size_t>(option)];
}

void OptionButtons::SetLocked(int option, bool locked) {
    if (option < 0 || option >= static_cast<int>(locked_.size()) || Locked(option) == locked) return;
    locked_[static_cast<std::size_t>(option)] = locked;
    // Locking the option under the pointer or the button drops the hover and the press, so a
    // release cannot choose it. chosen_ is left as it is.
    if (locked && (hot_ == option || pressed_ == option)) {
        hot_ = pressed_ = -1;
        look_ = Look::Normal;
    }
    Redraw();
}

int OptionButtons::OptionAt(int x, int y) const {
    const int n = static_cast<int>(captions_.size());
    if (n == 0 || x < 0 || y < 0 || x >= width() || y >= height()) return -1;
    // The product is widened so x * n cannot overflow. At width 300 with three options, x = 150
    // falls in option 1 and x = 299 in option 2.
    return static_cast<int>(static_cast<long long>(x) * n / width());
}

void OptionButtons::SetHot(int option, Look look) {
    if (option == hot_ && look == look_) return;
    hot_ = option;
    look_ = option < 0 ? Look::Normal : look;
    Redraw();
}

void OptionButtons::MouseMove(int buttons, int, int x, int y) {
    TrackHover(x, y);
    const int at = OptionAt(x, y);
    // With no press of this control under way, the pointer only hovers, and locked options never
    // light. During a press, the pressed option stays hot: Pressed while the pointer is back on
    // it, PressedOutside elsewhere.
    if ((buttons & platform::kLeftButton) == 0 || pressed_ < 0) {
        SetHot(Locked(at) ? -1 : at, Look::Hover);
    } else {
        SetHot(pressed_, PressedLook(at == pressed_));
    }
}

void OptionButtons::MouseDown(int button, int, int x, int y) {
    const int at = OptionAt(x, y);
    if (button != platform::kLeftButton || !tracking() || at < 0 || Locked(at)) return;
    pressed_ = at;
    SetHot(at, Look::Pressed);
}

void OptionButtons::MouseUp(int button, int, int x, int y) {
    if (button != platform::kLeftButton) return;
    // Every left release ends the press. Going down on option 1 and releasing on 2 chooses
    // nothing.
    const int pressed = std::exchange(pressed_, -1);
    const int at = OptionAt(x, y);
    if (at < 0) {
        EndTracking();
        SetHot(-1, Look::Normal);
        return;
    }
    SetHot(Locked(at) ? -1 : at, Look::Hover);
    if (pressed == at && at != chosen_) {
        chosen_ = at;
        Redraw();
        if (onChange) onChange(at);
    }
}

void OptionButtons::LeaveTick() {
    // Only a plain hover is dropped; during a press, or while the pointer is still inside, the
    // leave timer is paused instead.
    if (hot_ >= 0 && look_ == Look::Hover && !PointerInside()) {
        EndTracking();
        SetHot(-1, Look::Normal);
    } else {
        PauseLeaveTimer();
    }
}

void OptionButtons::Paint() {
    if (W < 0 || H < 0) return;
    FillRect(drawingSurface(), 0, 0, W + 1, H + 1, SysColor(kButtonFace));
    for (int option = 0; option < static_cast<int>(captions_.size()); ++option) PaintOption(option);
}

void OptionButtons::PaintOption(int option) {
    auto& s = drawingSurface();
    const int n = static_cast<int>(captions_.size());
    // This is the same share as in OptionAt: option 2 of three at width 300 starts at x = 200,
    // with the mark one pixel further right.
    const int left = static_cast<int>(static_cast<long long>(option) * width() / n);
    const int top = (H + 1 - kMarkSize) / 2;
    // The check button's colours: the hovered option lights up, the pressed one darkens.
    ColorValue face = BlendColor(SysColor(kWindow), SysColor(kButtonFace), 75);
    ColorValue edge = BlendColor(SysColor(kButtonText), SysColor(kButtonShadow), 50);
    ColorValue dot = SysColor(kButtonText);
    // PressedOutside draws like Hover, so a press dragged off its option shows the lit look.
    if (option == hot_ && (look_ == Look::Hover || look_ == Look::PressedOutside)) {
        face = SysColor(kWindow);
        edge = SysColor(kButtonText);
        dot = SysColor(kHighlight);
    } else if (option == hot_ && look_ == Look::Pressed) {
        face = SysColor(kButtonShadow);
        edge = RgbValue(0, 0, 0);
    }
    const bool locked = Locked(option);
    // A locked option draws its ring, dot and caption in the shadow colour and skips the face
    // pixels, so the button face shows through. A locked chosen option still shows its dot.
    if (locked) edge = dot = SysColor(kButtonShadow);
    for (int y = 0; y < kMarkSize; ++y) {
        for (int x = 0; x < kMarkSize; ++x) {
            const char c = kMark[y][x];
            const bool chosenDot = c == 'o' && option == chosen_;
            if (c == '#' || chosenDot) {
                FillRect(s, left + 1 + x, top + y, 1, 1, c == '#' ? edge : dot);
            } else if (c != ' ' && !locked) {
                FillRect(s, left + 1 + x, top + y, 1, 1, face);
            }
        }
    }
    const std::string& caption = captions_[static_cast<std::size_t>(option)];
    if (!caption.empty()) {
        const int th = render::MeasureText(s, caption).height;
        PrintText(s, caption, left + kCaptionLeft, (H - th) / 2, dot);
    }
}

}  // namespace tev::widgets

/*
 * Decides the scale the windows are drawn at. A command-line option wins, then a non-empty
 * TEV_SCALE, and otherwise the scale comes from the display's dpi. ParseScale checks text the user
 * gave, and FitScale then lowers the result until the window fits the usable screen. Only a scale
 * the user asked for produces a note when it is lowered.
 */
#include "app/window_scale.h"

#include "base/error.h"

#include <charconv>
#include <cmath>

namespace tev::app {

int ParseScale(std::string_view text, std::string_view source) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be consumed to its end, so "2x" parses 2 but is refused. from_chars itself
    // rejects "+2" and " 2", and empty text is checked explicitly.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < kMinScale ||
        value > kMaxScale) {
        throw Error(kErrBadScale, std::string(source) + " expects a scale of " + std::to_string(kMinScale) + ", " +
                                      std::to_string(kMinScale + 1) + " or " + std::to_string(kMaxScale) +
                                      ", not \"" + std::string(text) + "\"");
    }
    return value;
}

int ScaleForDpi(double dpi) {
    // NaN or infinite dpi gives 1. For example, 144 gives 1, 150 gives 2, 240 gives 2 and 241
    // gives 3.
    if (!std::isfinite(dpi) || dpi <= 144.0) return 1;
    return dpi <= 240.0 ? 2 : 3;
}

int FitScale(int wanted, int width, int height, int usableWidth, int usableHeight) {
    for (int scale = wanted; scale > 1; --scale) {
        // The products are computed in long long so they cannot overflow int. With 800 x 600
        // wanting 3 on a 1920 x 1040 screen, 2400 fails the width; at scale 2, 1200 fails the
        // height, so the result is 1.
        const bool fitsWidth = usableWidth <= 0 || static_cast<long long>(width) * scale <= usableWidth;
        const bool fitsHeight = usableHeight <= 0 || static_cast<long long>(height) * scale <= usableHeight;
        if (fitsWidth && fitsHeight) return scale;
    }
    return 1;
}

ScaleChoice ChooseScale(const std::optional<std::string>& option, const std::optional<std::string>& environment,
                        double dpi, int width, int height, int usableWidth, int usableHeight) {
    int wanted = 0;
    std::string source;
    if (option) {
        wanted = ParseScale(*option, "--scale");
        source = "--scale " + *option;
    } else if (environment && !environment->empty()) {
        wanted = ParseScale(*environment, "TEV_SCALE");
        source = "TEV_SCALE=" + *environment;
    } else {
        // A scale from dpi leaves source empty, so lowering it produces no note.
        wanted = ScaleForDpi(dpi);
    }
    ScaleChoice choice;
    choice.scale = FitScale(wanted, width, height, usableWidth, usableHeight);
    if (choice.scale < wanted && !source.empty()) {
        choice.note = "the window at " + source + " (" + std::to_string(width * wanted) + " x " +
                      std::to_string(height * wanted) + " pixels) does not fit the screen (" +
                      std::to_string(usableWidth) + " x " + std::to_string(usableHeight) + "); drawn at scale " +
                      std::to_string(choice.scale);
    }
    return choice;
}

}  // namespace tev::app

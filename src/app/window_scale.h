#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tev::app {

// The scales the windows can be drawn at: every logical pixel of a control becomes a square of
// scale x scale pixels on the screen, and text is rendered at scale times its size.
inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 3;

// Reads a scale given by the user (`source` names where it came from: "--scale", "TEV_SCALE").
// Raises error kErrBadScale with a text that names the source and the value when it is not a whole
// number from kMinScale to kMaxScale.
int ParseScale(std::string_view text, std::string_view source);

// The scale for a display of `dpi` dots per inch: 1 up to 144 dpi, 2 up to 240, else 3 (96 dpi is
// 1x, 192 dpi is 2x; halfway between two scales takes the smaller one, which keeps more on screen).
int ScaleForDpi(double dpi);

// The largest scale from `wanted` down to 1 at which a window of width x height logical pixels fits
// the usable screen (0 for an unknown screen size fits everything); 1 when none fits.
int FitScale(int wanted, int width, int height, int usableWidth, int usableHeight);

// Where the window's scale comes from, in order: the command line, then the environment variable
// TEV_SCALE, then the display's dots per inch. The result is fitted to the usable screen; `note`
// receives a line for standard error when a scale that was asked for had to be lowered.
struct ScaleChoice {
    int scale = 1;
    std::string note;
};
ScaleChoice ChooseScale(const std::optional<std::string>& option, const std::optional<std::string>& environment,
                        double dpi, int width, int height, int usableWidth, int usableHeight);

}  // namespace tev::app

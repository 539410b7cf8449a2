#pragma once

#include "model/character_model.h"
#include "model/error_report.h"
#include "render/picture.h"
#include "render/render_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::render {

// The output canvas background; a pixel of this colour counts as empty when a frame is trimmed.
inline constexpr Color kCanvasGreen = 0x00FF00u;

// The modes of OverlayLine.
inline constexpr int kOverlayLine = 0;
inline constexpr int kOverlayOutline = 1;
inline constexpr int kOverlayFilledBox = 2;

// A line (mode 0, end point left out), a rectangle outline (mode 1) or a filled box (mode 2) between
// two points. Modes 0 and 1 always draw in `overlayColor`; only mode 2 uses `color`.
void OverlayLine(Picture& picture, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Color color,
                 int mode, Color overlayColor);

// Moves the picture's text position to (x, y) and prints the text in its font and text colour. A
// picture without a font prints nothing; the first time that happens it is mentioned on the state's
// notice stream.
void OverlayText(RenderState& state, Picture& picture, std::int32_t x, std::int32_t y, std::string_view text);

// A single-precision number in its shortest decimal form of up to seven significant digits, as the
// overlay shows the view angle: no trailing zeros, "E" before an exponent.
std::string FormatSingle(float value);

// Draws one frame: the background and the visible parts in DrawOrder into P0 through their mask and
// texture caches, the marks of highlighted parts and the information overlay; while OutputRequested
// is set, also the parts onto the green output canvas P2Pic, ending with the frame output step.
// Does nothing while EngineHalted is set. A part's cache is drawn again whenever anything that
// determines its pixels changed (Part.cacheDirty tells whether this frame did so).
void ComposeFrame(RenderState& state, model::CharacterModel& model, model::ViewState& view,
                  model::ErrorReport& report);

}  // namespace tev::render

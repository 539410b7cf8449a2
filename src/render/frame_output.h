#pragma once

#include "model/character_model.h"
#include "model/error_report.h"
#include "render/picture.h"
#include "render/render_state.h"

#include <cstdint>
#include <string>

namespace tev::render {

// The frame bounds of a composed frame relative to the character origin.
struct FrameBounds {
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
};

// The part image's name before its first "." with tabs as blanks, comments removed and blanks
// trimmed; "0" when there is no name. Folder separators (and NUL) become "_", so that the frame
// files and the list always land in the pic folder itself.
std::string ResBase(const std::string& resName);

// resBase + "_" + the animation's name, or resBase + "_default" without an animation (anim < 0);
// separators in the animation's name become "_" as in ResBase.
std::string FrameBaseName(const model::CharacterModel& model, std::int32_t anim);

// The frame's tag: "0" without an animation, "s" + AnimOutCount with at least three digits, or while
// Auto Scan is on AnimScanPos with at least four digits.
std::string FrameTag(const model::CharacterModel& model, const model::ViewState& view, std::int32_t anim);

// The decimal form of `value` with at least `digits` digits, zero-padded after the sign.
std::string ZeroPadded(std::int64_t value, int digits);

// Cuts the w x h block at (sourceX, sourceY) of the canvas into `destination`, trims the green border
// away and sets the axis (the pivot of the animation's scan axis part, else of the definition's axis
// part) to its place in the trimmed image. Without an axis part the axis keeps its old value. A
// frame with no other colour than green keeps a one-pixel border around the bounds. Pixels outside
// the canvas count as green.
void TrimOutput(Picture& destination, const Picture& source, std::int32_t w, std::int32_t h, std::int32_t sourceX,
                std::int32_t sourceY, std::int32_t boxX, std::int32_t boxY, std::int32_t animIndex,
                const model::CharacterModel& model, std::int32_t& outAxisX, std::int32_t& outAxisY);

// The end of a frame composed while OutputRequested is set: names the frame, marks the origin and
// the bounds on P0 and shows the output settings, trims the canvas into P2PicSave, writes the file in
// the chosen colour mode into the "pic" folder (created when missing), appends the five list lines
// while the list is on, clears OutputRequested and finishes with EngineHalted clear. A file or list
// that cannot be written is reported through `report` with number and text naming the path; the
// step still ends normally and no partial file is left.
void FrameOutputStep(RenderState& state, model::CharacterModel& model, model::ViewState& view,
                     model::ErrorReport& report, const FrameBounds& bounds, std::int32_t originX,
                     std::int32_t originY);

}  // namespace tev::render

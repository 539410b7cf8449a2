#pragma once

#include "model/character_model.h"
#include "model/error_report.h"
#include "formats/frame_codec.h"
#include "formats/sff_list.h"
#include "formats/sff_writer.h"
#include "render/picture.h"
#include "render/compositor.h"
#include "render/render_state.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tev::render {

// The part image's name before its first "." with tabs as blanks, comments removed and blanks
// trimmed; "0" when there is no name. Folder separators (and NUL) become "_", so that the frame
// files and the list always land in the pic folder itself.
std::string ResBase(const std::string& resName);

// resBase + "_" + the animation's name, or resBase + "_default" without an animation (anim < 0);
// separators in the animation's name become "_" as in ResBase.
std::string FrameBaseName(const model::CharacterModel& model, std::int32_t anim);

// The frame's tag: "0" without an animation, "s" + the state's AnimOutCount with at least three
// digits, or while Auto Scan is on the scan state's AnimScanPos with at least four digits.
std::string FrameTag(const RenderState& state, const anim::ScanState& scan, const model::ViewState& view,
                     std::int32_t anim);

// The decimal form of `value` with at least `digits` digits, zero-padded after the sign.
std::string ZeroPadded(std::int64_t value, int digits);

// Trims the w x h block at (sourceX, sourceY) of the canvas to the pixels that are not green and
// copies them into `destination`, and sets the axis (the pivot of the animation's scan axis part,
// else of the definition's axis part) to its place in the trimmed image. Without an axis part the
// axis keeps its old value. A frame with no other colour than green keeps a one-pixel border around
// the bounds. Pixels outside the canvas count as green, so the block may be larger than any picture;
// only a trimmed frame beyond the raster layer's limits raises the overflow error, naming `frameName`.
void TrimOutput(Picture& destination, const Picture& source, std::int32_t w, std::int32_t h, std::int32_t sourceX,
                std::int32_t sourceY, std::int32_t boxX, std::int32_t boxY, std::int32_t animIndex,
                const model::CharacterModel& model, const std::string& frameName, std::int32_t& outAxisX,
                std::int32_t& outAxisY);

// The name of a frame about to be written: `baseName` + "_" + `frameTag`, and the image number its
// list entry gives it (the tag's last three digits).
struct OutputName {
    std::string baseName;
    std::string frameTag;
    std::int32_t imageNumber = 0;
    std::string FileName(const formats::FrameCodec& codec = formats::DefaultFrameCodec()) const {
        return baseName + "_" + frameTag + std::string(codec.extension);
    }
};

// What the output step did with one frame.
struct FrameOutput {
    std::string fileName;
    // Where the frame was written; empty when the write failed (the failure went to the report).
    std::filesystem::path path;
    // The five lines of the frame's sffmaker list entry (name, group, image number, axis x and y);
    // empty when the frame is not listed (no animation, or one without a group number).
    std::vector<std::string> listEntry;
    // The frame's bounds relative to the character origin, and the first part the output canvas
    // cut off (0 for none).
    FrameBounds bounds;
    std::int32_t cutOffPart = 0;
    // For a listed frame: where each drawn part set pixels of the output canvas, and the place of
    // the frame's axis (the list's axis) on that canvas.
    std::vector<PartFootprint> footprints;
    std::int32_t axisCanvasX = 0;
    std::int32_t axisCanvasY = 0;
    // For a listed frame written in 256 colours: the sprite its list entry describes, with the
    // indices and palette written (the palette as a reader of the file sees it), so that an archive
    // is built without reading the file back. Its group is the animation's scan number.
    std::optional<formats::SpriteFrame> sprite;
};

// The part whose pivot is the axis of animation `anim`'s frames: its scan axis part, else the
// definition's axis part; 0 when neither names a part.
std::int32_t FrameAxisPart(const model::CharacterModel& model, std::int32_t anim);

// The first stage of the output step: counts the frame in the state's AnimOutCount and names it.
OutputName NameOutputFrame(RenderState& state, const anim::ScanState& scan, const model::CharacterModel& model,
                           const model::ViewState& view);

// Marks the origin and the frame bounds on the preview picture and prints the output settings.
void MarkOutputFrame(Picture& preview, const model::CharacterModel& model, const model::ViewState& view,
                     const FrameBounds& bounds, const OutputName& name);

// The last stage without the file: trims the output canvas into P2PicSave and returns the frame's
// name and list entry (a dry run).
FrameOutput TrimOutputFrame(RenderState& state, const model::CharacterModel& model, const ComposedFrame& frame,
                            const OutputName& name,
                            const formats::FrameCodec& codec = formats::DefaultFrameCodec());

// The last stage: trims the output canvas into P2PicSave, writes it into `picFolder` (created when
// missing) in the chosen colour mode and returns the file and the frame's list entry. A file that
// cannot be written is reported through `report` with number and text naming the path; no partial
// file is left.
// With 256 colours off, a codec that takes no true colour gives way to the default codec.
FrameOutput WriteOutputFrame(RenderState& state, const model::CharacterModel& model, const model::ViewState& view,
                             model::ErrorReport& report, const ComposedFrame& frame, const OutputName& name,
                             const std::filesystem::path& picFolder,
                             const formats::FrameCodec& codec = formats::DefaultFrameCodec());

// The last stage in memory: trims the output canvas into P2PicSave and matches it to the colour
// mode as WriteOutputFrame would, but writes no file; a listed 256-colour frame carries its sprite.
FrameOutput KeepOutputFrame(RenderState& state, const model::CharacterModel& model, const model::ViewState& view,
                            const ComposedFrame& frame, const OutputName& name);

// The list's file name "_" + list name + ".txt", where the list name is the part image's name
// before its first "." ("0" when there is none).
std::string ListFileName(const std::string& resName);

// Switches the list on: creates `picFolder` (the application folder's pic folder, or where a front
// end collects the files first) when it is missing and opens the list of the loaded character there. A failure is reported through `report` (number and text naming the path) and
// leaves the list off; the result tells whether the list is on.
bool SwitchListOn(formats::SffList& list, const model::CharacterModel& model, const std::filesystem::path& picFolder,
                  model::ErrorReport& report, formats::SffList::Placement placement = formats::SffList::Placement::AtOnce);


}  // namespace tev::render

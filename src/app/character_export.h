#pragma once

#include "anim/engine_state.h"
#include "base/error.h"
#include "engine/air_actions.h"
#include "engine/character_build.h"
#include "engine/engine.h"
#include "formats/sff_writer.h"
#include "formats/sprite_archive.h"
#include "model/character_model.h"
#include "render/frame_output.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tev::app {

// What `tev export` and the window's Build SFF share: which animations a scan plays, and the sprite
// archive and animation file made from the frames it writes.

// Why animation `a` writes no frame without being played (no scan lines, or no scan number while the
// list is written), as a user of the window passes it over; empty when it is played.
std::string PassedOver(const model::CharacterModel& model, std::int32_t a, bool listOn);

// The animations of `order` that are played, not passed over.
std::vector<std::int32_t> Played(const model::CharacterModel& model, const std::vector<std::int32_t>& order,
                                 bool listOn);

// Whether every scan entry of animation `a` has fired.
bool AllFired(const model::CharacterModel& model, const anim::ScanState& scan, std::int32_t a);

// The scan entries of animation `a` that never fired, each as " 2 (scan = 0, 32, 16)": the first 20,
// then a count of the rest. Empty when all fired.
std::string UnfiredEntries(const model::CharacterModel& model, const anim::ScanState& scan, std::int32_t a);

// What is made besides the frames and the list.
struct CharacterFileChoice {
    // The archive's version; none for no archive. `sffOutput` is the file it will be written to,
    // which no frame may be.
    std::optional<formats::SffVersion> sff;
    std::filesystem::path sffOutput;
    std::string sffShown;
    bool air = false;
};

// Collects, from each frame the output step writes, what the archive and the animation file need:
// the frame's sprite, encoded at once so that its pixels are let go, and the action's element.
// `build` must outlive it.
class CharacterFileCollector {
public:
    CharacterFileCollector(const engine::CharacterBuild& build, CharacterFileChoice choice)
        : build_(&build), choice_(std::move(choice)), recorder_(build) {}

    void Collect(const engine::Engine& engine, const render::FrameOutput& frame);

    const CharacterFileChoice& choice() const { return choice_; }

    // The archive and the animation file, made in memory from the frames collected, as "tev sff"
    // makes the archive from the list and the frame files. Notes on animations that make no action and on long loops go to `notes`
    // under the name `who`. Raises tev::Error when a frame cannot be stored, a frame is the archive's
    // own file, or no animation of `order` makes an action while the animation file is asked for.
    struct Files {
        std::optional<formats::SffArchive> sff;
        std::optional<std::string> air;
        std::size_t actions = 0;
        // The actions the animation file holds.
        std::vector<formats::AirAction> actionList;
    };
    Files Make(const engine::Engine& engine, const std::string& name, const std::vector<std::int32_t>& order,
               std::ostream& notes, const std::string& who) const;

private:
    const engine::CharacterBuild* build_;
    CharacterFileChoice choice_;
    // A frame of the archive: its numbers (no pixels) and the file it was written to.
    struct ListedFrame {
        formats::SpriteFrame numbers;
        std::filesystem::path path;
        std::string shown;
    };
    formats::SffArchive MakeSff() const;

    std::vector<ListedFrame> listed_;
    // The picture last written to each frame file: a file written again holds its last picture for
    // every entry that names it, as an archive built from the files has it.
    std::map<std::filesystem::path, std::shared_ptr<const formats::EncodedPicture>> pictures_;
    // A frame no archive can hold, raised when the archive is made.
    std::optional<Error> refused_;
    engine::ActionRecorder recorder_;
};

}  // namespace tev::app

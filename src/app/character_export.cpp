/*
 * Helpers shared by the exports. PassedOver and Played decide which animations a scan plays, and
 * AllFired and UnfiredEntries report scan entries that never fired. CharacterFileCollector gathers
 * frames as the engine writes them: Collect is called for each output frame, encoding the sprite
 * and passing the frame to the animation recorder. Make is called after the scan and builds the
 * archive and the animation file from what was gathered; an encoding failure is raised only then.
 */
#include "app/character_export.h"

#include "anim/auto_scan.h"
#include "app/commands.h"
#include "base/error.h"

#include <string>
#include <utility>

namespace tev::app {

// An empty result means the animation is played; otherwise it is the reason, for example:
// animation 4 "walk" has no scan lines.
std::string PassedOver(const model::CharacterModel& model, std::int32_t a, bool listOn) {
    const auto& set = model.AnimSet[static_cast<std::size_t>(a)];
    const std::string label = "animation " + std::to_string(a) + " \"" + model.Anim[static_cast<std::size_t>(a)].name + "\"";
    if (set.scanCount < 1) return label + " has no scan lines";
    // When the list is on, a scan number of 0 or below also passes the animation over.
    if (listOn && set.scanNum < 1) return label + " has no scan number while the list is on (--no-list writes it)";
    return {};
}

std::vector<std::int32_t> Played(const model::CharacterModel& model, const std::vector<std::int32_t>& order,
                                 bool listOn) {
    std::vector<std::int32_t> played;
    for (const std::int32_t a : order) {
        if (PassedOver(model, a, listOn).empty()) played.push_back(a);
    }
    return played;
}

bool AllFired(const model::CharacterModel& model, const anim::ScanState& scan, std::int32_t a) {
    return anim::AllScanEntriesDone(model, scan, a);
}

std::string UnfiredEntries(const model::CharacterModel& model, const anim::ScanState& scan, std::int32_t a) {
    const model::AnimSetType& set = model.AnimSet[static_cast<std::size_t>(a)];
    // The first few entries are named; a definition with thousands of them gets a count of the rest.
    constexpr std::size_t kEntriesNamed = 20;
    std::size_t unfired = 0;
    std::string text;
    for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
        const auto& e = set.scan[i];
        // Every unfired entry is counted, but only the first 20 are named, numbered from 1. With
        // 25 unfired entries, the text names 20 and ends with " and 5 more".
        if (anim::ScanEntryDone(scan, a, i) || ++unfired > kEntriesNamed) continue;
        text += " " + std::to_string(i + 1) + " (scan = " + std::to_string(e.from) + ", " + std::to_string(e.to) +
                ", " + std::to_string(e.at) + ")";
    }
    if (unfired > kEntriesNamed) text += " and " + std::to_string(unfired - kEntriesNamed) + " more";
    return text;
}

void CharacterFileCollector::Collect(const engine::Engine& engine, const render::FrameOutput& frame) {
    // A frame is listed only when an archive is wanted and the frame has a path and a sprite. The
    // animation recorder still sees every frame when an animation file is wanted.
    if (choice_.sff && !frame.path.empty() && frame.sprite) {
        const formats::SpriteFrame& sprite = *frame.sprite;
        ListedFrame listed{{}, frame.path, "pic/" + frame.fileName};
        // The group is taken as the build file renumbers it; the image number and the axes are
        // kept as the sprite has them.
        listed.numbers.group = build_->SpriteGroup(sprite.group);
        listed.numbers.image = sprite.image;
        listed.numbers.axisX = sprite.axisX;
        listed.numbers.axisY = sprite.axisY;
        try {
            // Pictures are keyed by path, so a later frame with the same path replaces the stored
            // picture while `listed_` gains another entry.
            pictures_[frame.path] =
                formats::EncodePicture(sprite.width, sprite.height, sprite.indices, sprite.palette, *choice_.sff);
        } catch (const Error& e) {
            // Only the first encoding error is kept, with the frame's shown name added. MakeSff
            // raises it, so the scan itself goes on.
            if (!refused_) refused_ = Error(e.number(), e.description() + ": " + listed.shown);
        }
        listed_.push_back(std::move(listed));
    }
    if (choice_.air) recorder_.Record(engine, frame);
}

formats::SffArchive CharacterFileCollector::MakeSff() const {
    if (refused_) throw *refused_;
    for (const ListedFrame& frame : listed_) {
        // An archive path equal to a frame's path is refused, because writing the archive would
        // replace that frame.
        if (!choice_.sffOutput.empty() && formats::SameFile(frame.path, choice_.sffOutput)) {
            throw Error(kErrBadFileName, "Bad file name: " + choice_.sffShown + " is the frame " + frame.shown +
                                             "; the archive would replace it");
        }
    }
    formats::SffBuilder builder(*choice_.sff);
    std::shared_ptr<const formats::EncodedPicture> previous;
    for (const ListedFrame& frame : listed_) {
        // Every listed path has a picture here, because an encoding failure sets `refused_`, which
        // was raised above.
        std::shared_ptr<const formats::EncodedPicture> picture = pictures_.at(frame.path);
        // Only the frame just before is compared, so equal pictures that are next to each other
        // share one object and equal pictures further apart stay separate.
        if (previous && *picture == *previous) picture = previous;
        previous = picture;
        builder.Add(frame.numbers, std::move(picture), frame.shown);
    }
    return builder.Finish();
}

CharacterFileCollector::Files CharacterFileCollector::Make(const engine::Engine& engine, const std::string& name,
                                                           const std::vector<std::int32_t>& order,
                                                           std::ostream& notes, const std::string& who) const {
    Files files;
    if (choice_.sff) files.sff = MakeSff();
    if (choice_.air) {
        for (const std::int32_t a : order) {
            // An animation that should make an action but recorded none gets a note, not an error.
            if (engine::MakesAction(engine.model(), a) && !recorder_.Recorded(a)) SayNoAction(engine.model(), a, who, notes);
        }
        auto actions = recorder_.Actions(engine.model());
        // An animation file with no actions is an error, whatever notes were written above.
        if (actions.empty()) throw Error(kErrBadImage, "no animation exported makes an action (it needs a scan number)");
        WarnOfLongLoops(actions, engine.model(), who, notes);
        files.actions = actions.size();
        files.air = formats::EncodeAir(actions, name);
        files.actionList = std::move(actions);
    }
    return files;
}

}  // namespace tev::app

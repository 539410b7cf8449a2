/*
 * Builds the files of Build SFF for a part image away from the pic folder and later puts them in
 * place. BuildCharacterArchive makes a StagingFolder and loads the definition in a second engine
 * that writes into it. It scans every playable animation while a CharacterFileCollector gathers
 * each frame written, then makes the sprite archive, the animation file and a contact sheet in
 * memory. InstallCharacterArchive then moves the staged frames and list into pic and writes the
 * rest, recording each step in InstalledParts. The staging folder lasts as long as any copy of the
 * archive's shared pointer.
 */
#include "app/character_archive.h"

#include "app/character_export.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "base/error.h"
#include "base/files.h"
#include "engine/character_build.h"
#include "engine/engine.h"
#include "formats/sff_list.h"
#include "formats/sprite_archive.h"
#include "render/sprite_sheet.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>

namespace tev::app {

// Paths and shown names are built from the same stems, so each shown name is "pic/" followed by
// the file name of its path.
CharacterArchiveFiles ArchiveFiles(const std::filesystem::path& appFolder, const std::string& resName) {
    const std::filesystem::path pic = appFolder / "pic";
    const std::string base = render::ResBase(resName);
    const std::string list = render::ListFileName(resName);
    const std::string sheet = base + "_sheet.png";
    return {pic, pic / list, pic / (base + ".sff"), pic / (base + ".air"), pic / sheet,
            "pic/" + list, "pic/" + base + ".sff", "pic/" + base + ".air", "pic/" + sheet};
}

StagingFolder::StagingFolder(const std::filesystem::path& picFolder) {
    std::error_code ec;
    std::filesystem::create_directories(picFolder, ec);
    // mkdtemp replaces the six trailing X characters in place, so it is given the string's own
    // buffer. The prefix is what RemoveLeftOver and FramesIn look for.
    std::string name = (picFolder / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) {
        throw Error(kErrFileWrite, "File write error: no folder for the build could be made in pic/");
    }
    path_ = name;
}

void StagingFolder::RemoveLeftOver(const std::filesystem::path& picFolder) {
    std::error_code ec;
    std::vector<std::filesystem::path> left;
    // A directory error ends the scan quietly. Matching folders are collected first and removed
    // after the loop, so removal never happens while the iterator is open.
    for (std::filesystem::directory_iterator it(picFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // Entries that are symlinks are not collected, so remove_all is only given real folders
        // named with the prefix.
        if (name.starts_with(kTemporaryPrefix) && it->is_directory(typeError) && !it->is_symlink(typeError)) {
            left.push_back(it->path());
        }
    }
    for (const auto& folder : left) std::filesystem::remove_all(folder, ec);
}

// The error code keeps the destructor from throwing; a folder that cannot be removed stays behind
// for RemoveLeftOver.
StagingFolder::~StagingFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

bool Stopped(const ArchiveSteps& steps) { return steps.stop && steps.stop(); }

void Say(const ArchiveSteps& steps, const std::string& text) {
    if (steps.progress) steps.progress(text);
}

// The lines of `text`, each without the name of the one who says it.
void AddNotes(std::vector<std::string>& notes, const std::string& text, const std::string& who) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With who "Build SFF", the line "Build SFF: 3 frames" becomes "3 frames". Lines left
        // empty are dropped.
        if (line.starts_with(who + ": ")) line.erase(0, who.size() + 2);
        if (!line.empty()) notes.push_back(line);
    }
}

// Keeps the first report made once the definition is loaded.
std::function<void(const model::ErrorReport&)> FirstFailure(const bool& loaded, std::optional<Error>& failure) {
    // The lambda holds references, so `loaded` and `failure` must still exist whenever the engine
    // calls it. Reports arriving before `loaded` is set, or after a failure is kept, are ignored.
    return [&loaded, &failure](const model::ErrorReport& r) {
        if (!loaded || failure) return;
        // When the report has a second text, it is joined to the first after a colon, as in
        // "first: second".
        failure = Error(r.ErrNumber, r.ErrText[1].empty() ? r.ErrText[0] : r.ErrText[0] + ": " + r.ErrText[1]);
    };
}

// The preview and the output switches as the window has them.
void StartAsWindow(engine::Engine& engine, const ArchiveSettings& settings) {
    engine.SetupPreview(settings.previewWidth, settings.previewHeight, engine::kPreviewBackground);
    engine.SetColourMode(settings.use256Colors, settings.systemPalette);
    engine.SetFrameFormat(*settings.format);
}

std::vector<std::int32_t> AllAnimations(const model::CharacterModel& model) {
    std::vector<std::int32_t> order;
    // Every index from 0 upward is included, even animations without scan lines; the scan loop
    // decides which of them to skip.
    for (std::size_t a = 0; a < model.AnimSet.size(); ++a) order.push_back(static_cast<std::int32_t>(a));
    return order;
}

// The notes on animations without scan lines and on frames cut off, when there are any.
void AddScanNotes(std::vector<std::string>& notes, std::size_t withoutScanLines, std::size_t cutOff) {
    // A count of zero makes no note; a count of one gets singular wording.
    if (withoutScanLines > 0) {
        notes.push_back(std::to_string(withoutScanLines) + (withoutScanLines == 1 ? " animation has" : " animations have") +
                        " no scan lines, so no frames");
    }
    if (cutOff > 0) {
        notes.push_back(std::to_string(cutOff) + (cutOff == 1 ? " frame is" : " frames are") +
                        " cut off at the edge of the output canvas (tev export --size auto holds them)");
    }
}

// The frame files in the staging folder, sorted: all but the list and temporary files.
std::vector<std::string> FramesIn(const std::filesystem::path& staging, const std::string& listName) {
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(staging)) {
        const std::string name = entry.path().filename().string();
        // Sorting by name gives the install a fixed order of frames that does not depend on the
        // directory's order.
        if (name != listName && !name.starts_with(kTemporaryPrefix)) frames.push_back(name);
    }
    std::ranges::sort(frames);
    return frames;
}

// The contact sheet, as PNG, of the frames the staged list names, in the rows of `actions`. The
// frames are read back from the files written, so the sheet shows what is installed; their groups
// become the archive's as the build file numbers them.
std::string DrawContactSheet(const std::filesystem::path& staging, const CharacterArchiveFiles& files,
                             const engine::CharacterBuild& build, const std::vector<formats::AirAction>& actions) {
    const std::filesystem::path list = staging / files.list.filename();
    render::SpritesByNumber sprites;
    for (formats::SpriteFrame& sprite :
         formats::ReadListFrames(formats::ReadSpriteListFile(list, files.listShown), staging, "pic/")) {
        // Sprites are keyed by the group as the build file renumbers it, which matches the numbers
        // Collect gave the archive.
        sprites.insert({{build.SpriteGroup(sprite.group), sprite.image}, std::move(sprite)});
    }
    const render::Picture sheet = render::DrawSpriteSheet(render::ActionSheetRows(actions, sprites), {1, LabelFont()});
    // The codec is chosen from the sheet's file name, and the sheet is converted to a true-colour
    // image before encoding.
    return PictureCodecFor(files.sheet.string()).encode(render::TrueColorImage(sheet));
}

// The archive and the animation file the collector made, with its notes.
void KeepMade(CharacterArchive& archive, const CharacterFileCollector::Files& made, const std::string& notes) {
    AddNotes(archive.notes, notes, "Build SFF");
    archive.sff = *made.sff;
    archive.air = *made.air;
    archive.actions = made.actions;
}

}  // namespace

std::optional<CharacterArchive> BuildCharacterArchive(const std::filesystem::path& appFolder,
                                                      const std::string& definition,
                                                      const CharacterArchiveFiles& files,
                                                      const ArchiveSettings& settings, const ArchiveSteps& steps) {
    // This check comes before the staging folder is made, so a build that cannot store its frames
    // creates nothing.
    if (!settings.use256Colors) {
        throw Error(kErrBadImage, "The archive takes 256-colour frames; 24-bit frames cannot be stored");
    }
    CharacterArchive archive;
    // A shared pointer lets copies of the archive keep the folder alive until it is installed. On
    // a throw or a stop, the folder goes with the archive.
    archive.staging = std::make_shared<StagingFolder>(files.pic);
    const std::filesystem::path& staging = archive.staging->path();

    // The export's engine, but writing into the staging folder.
    engine::Engine engine(appFolder);
    // Frames and the list go into the staging folder instead of pic, so a build that fails or is
    // stopped leaves pic as it was.
    engine.SetPicFolder(staging);
    // Reports of the load are those the window showed when it loaded the definition; one after it
    // means a frame or the list could not be made.
    bool loaded = false;
    std::optional<Error> failure;
    engine.SetReportHandler(FirstFailure(loaded, failure));
    StartAsWindow(engine, settings);
    const model::DefinitionInfo info = engine.Load(definition);
    engine.SetPaused(false);
    // `loaded` is set only after Load returns, so reports made by the load itself never become the
    // failure.
    loaded = true;
    const auto& model = engine.model();
    if (!info.showAxisGroup) {
        throw Error(kErrBadImage, definition + " names no axis part, so its frames have no list and no axes");
    }
    const engine::BuildFileLocation location = engine::BuildFileOf(appFolder, definition);
    const engine::CharacterBuild build = engine::LoadCharacterBuild(location.path, location.shown, false, model);
    // This is the first place stop is asked. Returning nothing drops the archive and, with it, the
    // staging folder.
    if (Stopped(steps)) return std::nullopt;

    const std::vector<std::int32_t> order = AllAnimations(model);
    // A failure the handler caught while the list was being switched on is raised in place of the
    // generic write error.
    if (!engine.SwitchListOn()) throw failure.value_or(Error(kErrFileWrite, "File write error: " + files.listShown));
    engine.SetAutoScan(true);
    // Played keeps only the animations PassedOver accepts; its size and positions give the "N of
    // M" in the progress text.
    const std::vector<std::int32_t> played = Played(model, order, engine.ListOn());

    CharacterFileCollector collector(build, {formats::SffVersion::V1, files.sff, files.sffShown, true});
    std::size_t cutOff = 0;
    // Every output frame goes to the collector, and frames with a cut-off part are counted for the
    // summary note.
    engine.onFrameOutput = [&](const render::FrameOutput& frame) {
        collector.Collect(engine, frame);
        if (frame.cutOffPart != 0) ++cutOff;
    };
    std::size_t withoutScanLines = 0;
    for (const std::int32_t a : order) {
        const auto& set = model.AnimSet[static_cast<std::size_t>(a)];
        // Animations without scan lines are only counted, so they make one summary note instead of
        // a note each.
        if (set.scanCount < 1) {
            ++withoutScanLines;
            continue;
        }
        if (const std::string why = PassedOver(model, a, engine.ListOn()); !why.empty()) {
            archive.notes.push_back(why);
            continue;
        }
        // The animation is found in `played` because PassedOver returned empty for it just above.
        const auto index = static_cast<std::size_t>(std::find(played.begin(), played.end(), a) - played.begin());
        Say(steps, "scanning " + model.Anim[static_cast<std::size_t>(a)].name + " (" + std::to_string(index + 1) +
                       " of " + std::to_string(played.size()) + ")");
        // The scan ends early when stop is asked or a report has arrived. False without a failure
        // means the build was stopped, so nothing is returned; a failure is raised on the next
        // line.
        if (!engine.ScanAnimation(a, [&] { return Stopped(steps) || failure.has_value(); }) && !failure) {
            return std::nullopt;
        }
        if (failure) throw *failure;
        // Scan entries that never fired become a note, not an error.
        if (!AllFired(model, engine.animation().scanState, a)) {
            archive.notes.push_back("animation " + std::to_string(a) + " \"" + model.Anim[static_cast<std::size_t>(a)].name +
                                    "\": these scan entries never fired:" + UnfiredEntries(model, engine.animation().scanState, a));
        }
    }
    AddScanNotes(archive.notes, withoutScanLines, cutOff);
    // This check comes after every animation, so a definition whose scans all wrote nothing raises
    // an error instead of making an empty archive.
    if (engine.FramesWritten() == 0) throw Error(kErrBadImage, definition + ": no scan entry wrote a frame");
    engine.SwitchListOff();

    Say(steps, "storing " + std::to_string(engine.FramesWritten()) + " frames");
    std::ostringstream notes;
    // Make raises the first frame the collector could not encode, an archive path equal to a
    // frame's path, or a scan with no action. Its notes reach the archive without the "Build SFF"
    // prefix.
    const CharacterFileCollector::Files made = collector.Make(engine, definition, order, notes, "Build SFF");
    KeepMade(archive, made, notes.str());
    // The frame names are read from the folder as it stands after the scan.
    archive.frames = FramesIn(staging, files.list.filename().string());
    if (Stopped(steps)) return std::nullopt;
    Say(steps, "drawing " + files.sheetShown);
    // The actions Make built decide the rows of the sheet, one row for each action.
    archive.sheet = DrawContactSheet(staging, files, build, made.actionList);
    return archive;
}

void InstallCharacterArchive(const CharacterArchive& archive, const CharacterArchiveFiles& files,
                             InstalledParts& installed) {
    const std::filesystem::path& staging = archive.staging->path();
    // The staging folder sits inside pic, so each rename stays within one folder tree and replaces
    // any file of the same name. An error is raised with the shown name and the system's message.
    const auto move = [](const std::filesystem::path& from, const std::filesystem::path& to, const std::string& shown) {
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec) throw Error(kErrFileWrite, "File write error: " + shown + " (" + ec.message() + ")");
    };
    // Each count is updated right after its step, so when a move throws, `installed` tells the
    // caller which parts are already in place.
    for (const std::string& frame : archive.frames) {
        move(staging / frame, files.pic / frame, "pic/" + frame);
        ++installed.frames;
    }
    // The list is moved after every frame, so a list in pic never names a frame that is still in
    // staging.
    move(staging / files.list.filename(), files.list, files.listShown);
    installed.list = true;
    // The archive, the animation file and the sheet are written from memory instead of being
    // moved, each through WriteFileAtomically.
    WriteFileAtomically(files.sff, archive.sff.bytes, files.sffShown);
    installed.sff = true;
    WriteFileAtomically(files.air, archive.air, files.airShown);
    installed.air = true;
    WriteFileAtomically(files.sheet, archive.sheet, files.sheetShown);
    installed.sheet = true;
}

}  // namespace tev::app

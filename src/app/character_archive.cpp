#include "app/character_archive.h"

#include "base/error.h"
#include "engine/air_actions.h"
#include "formats/air_writer.h"
#include "formats/sprite_archive.h"
#include "render/frame_output.h"
#include "render/sff_list.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace tev::app {

CharacterArchiveFiles ArchiveFiles(const std::filesystem::path& appFolder, const std::string& resName) {
    const std::filesystem::path pic = appFolder / "pic";
    const std::string base = render::ResBase(resName);
    const std::string list = render::ListFileName(resName);
    return {pic / list, pic / (base + ".sff"), pic / (base + ".air"),
            "pic/" + list, "pic/" + base + ".sff", "pic/" + base + ".air"};
}

namespace {

bool Stopped(const ArchiveSteps& steps) { return steps.stop && steps.stop(); }

void Say(const ArchiveSteps& steps, const std::string& text) {
    if (steps.progress) steps.progress(text);
}

// Plays the definition's animations without writing and returns their actions, numbered and boxed
// as the character's build file says; `build` receives that file, resolved. Nothing when stopped.
std::optional<std::vector<formats::AirAction>> ScanDefinition(const std::filesystem::path& appFolder,
                                                              const std::string& definition,
                                                              std::int32_t previewWidth, std::int32_t previewHeight,
                                                              const ArchiveSteps& steps, engine::CharacterBuild& build) {
    engine::Engine dry(appFolder);
    // Reports of the load are those the window showed when it loaded the definition; one during
    // the scan means a frame could not be made.
    bool loaded = false;
    std::optional<Error> failure;
    dry.report.onShow = [&](const model::ErrorReport& r) {
        if (!loaded || failure) return;
        failure = Error(r.ErrNumber, r.ErrText[1].empty() ? r.ErrText[0] : r.ErrText[0] + ": " + r.ErrText[1]);
    };
    dry.SetupPreview(previewWidth, previewHeight, engine::kPreviewBackground);
    dry.Load(definition);
    loaded = true;
    const engine::BuildFileLocation file = engine::BuildFileOf(appFolder, definition);
    build = engine::LoadCharacterBuild(file.path, file.shown, false, dry.model);
    if (Stopped(steps)) return std::nullopt;

    std::size_t total = 0;
    for (std::size_t a = 0; a < dry.model.AnimSet.size(); ++a) {
        if (engine::MakesAction(dry.model, static_cast<std::int32_t>(a))) ++total;
    }
    // The scan selects each animation that makes an action in turn; progress counts them.
    std::int32_t shownAnim = -1;
    std::size_t done = 0;
    bool stopped = false;
    const auto stop = [&] {
        if (dry.model.CurrentAnim != shownAnim) {
            shownAnim = dry.model.CurrentAnim;
            ++done;
            Say(steps, "scanning " + dry.model.Anim[static_cast<std::size_t>(shownAnim)].name + " (" +
                           std::to_string(done) + " of " + std::to_string(total) + ")");
        }
        stopped = stopped || Stopped(steps);
        return stopped;
    };
    std::vector<formats::AirAction> actions = engine::ScanActions(dry, {}, stop, build);
    if (failure) throw *failure;
    if (stopped) return std::nullopt;
    return actions;
}

}  // namespace

std::optional<CharacterArchive> BuildCharacterArchive(const std::filesystem::path& appFolder,
                                                      const std::string& definition,
                                                      const CharacterArchiveFiles& files, std::int32_t previewWidth,
                                                      std::int32_t previewHeight, const ArchiveSteps& steps) {
    // The list is read once, whole entries only: the engine writes each entry in one flushed write,
    // so a list that Auto Scan is still filling reads as the frames written so far.
    Say(steps, "reading " + files.listShown);
    std::vector<formats::SpriteListEntry> entries = formats::ReadSpriteListFile(files.list, files.listShown);
    if (Stopped(steps)) return std::nullopt;
    engine::CharacterBuild build;
    std::optional<std::vector<formats::AirAction>> actions =
        ScanDefinition(appFolder, definition, previewWidth, previewHeight, steps, build);
    if (!actions) return std::nullopt;
    // The list keeps the scan numbers; the archive and the animation file take the build file's.
    for (auto& e : entries) e.group = build.SpriteGroup(e.group);
    Say(steps, "reading and storing " + std::to_string(entries.size()) + " sprites");
    CharacterArchive archive;
    archive.sff = formats::BuildSffFromList(entries, files.list, files.listShown, formats::SffVersion::V1);
    if (Stopped(steps)) return std::nullopt;

    std::set<std::pair<std::int32_t, std::int32_t>> listed;
    for (const auto& e : entries) listed.emplace(e.group, e.image);
    const auto unlisted = [&listed](const formats::AirElement& e) { return !listed.contains({e.group, e.image}); };
    archive.leftOut = std::erase_if(*actions, [&unlisted](const formats::AirAction& action) {
        return std::ranges::any_of(action.elements, unlisted);
    });
    archive.actions = actions->size();
    archive.air = formats::EncodeAir(std::move(*actions), definition);
    return archive;
}

}  // namespace tev::app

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

// Plays the definition's animations without writing and returns their actions, numbered and boxed
// as the character's build file says; `build` receives that file, resolved.
std::vector<formats::AirAction> ScanDefinition(const std::filesystem::path& appFolder, const std::string& definition,
                                               std::int32_t previewWidth, std::int32_t previewHeight,
                                               engine::CharacterBuild& build) {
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
    std::vector<formats::AirAction> actions = engine::ScanActions(dry, {}, {}, build);
    if (failure) throw *failure;
    return actions;
}

}  // namespace

CharacterArchive BuildCharacterArchive(const std::filesystem::path& appFolder, const std::string& definition,
                                       const CharacterArchiveFiles& files, std::int32_t previewWidth,
                                       std::int32_t previewHeight) {
    // The list is read once, whole entries only: the engine writes each entry in one flushed write,
    // so a list that Auto Scan is still filling reads as the frames written so far.
    std::vector<formats::SpriteListEntry> entries = formats::ReadSpriteListFile(files.list, files.listShown);
    engine::CharacterBuild build;
    std::vector<formats::AirAction> actions = ScanDefinition(appFolder, definition, previewWidth, previewHeight, build);
    // The list keeps the scan numbers; the archive and the animation file take the build file's.
    for (auto& e : entries) e.group = build.SpriteGroup(e.group);
    CharacterArchive archive;
    archive.sff = formats::BuildSffFromList(entries, files.list, files.listShown, formats::SffVersion::V1);

    std::set<std::pair<std::int32_t, std::int32_t>> listed;
    for (const auto& e : entries) listed.emplace(e.group, e.image);
    const auto unlisted = [&listed](const formats::AirElement& e) { return !listed.contains({e.group, e.image}); };
    archive.leftOut = std::erase_if(
        actions, [&unlisted](const formats::AirAction& action) { return std::ranges::any_of(action.elements, unlisted); });
    archive.actions = actions.size();
    archive.air = formats::EncodeAir(std::move(actions), definition);
    return archive;
}

}  // namespace tev::app

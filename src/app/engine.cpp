#include "app/engine.h"

#include "anim/selection.h"

namespace tev::app {

model::DefinitionInfo LoadCharacter(Engine& engine, const std::filesystem::path& home, const std::string& name) {
    engine.render.sffList.Close();
    const auto info = model::ReadDefinition(engine.model, engine.view, engine.report, home, name);
    engine.render.appFolder = home;
    render::DropCaches(engine.render);
    render::LoadPartImage(engine.render, home, engine.model.ResName);
    // The selected animation is kept across loads; one beyond the new animation table counts as none
    // from here on, so that nothing indexes the new tables with it. The view goes back to its reset
    // values.
    anim::SelectAnim(engine.model, engine.anim, engine.model.HasCurrentAnim() ? engine.model.CurrentAnim : -1);
    anim::ResetView(engine.view);
    return info;
}

}  // namespace tev::app

#include "app/engine.h"

namespace tev::app {

model::DefinitionInfo LoadCharacter(Engine& engine, const std::filesystem::path& home, const std::string& name) {
    return model::ReadDefinition(engine.model, engine.view, engine.report, home, name);
}

}  // namespace tev::app

#pragma once

#include "model/character_model.h"
#include "model/definition_reader.h"
#include "model/error_report.h"

#include <filesystem>
#include <string>

namespace tev::app {

// Everything one running character needs: the model, the view state and steering flags, and the
// error report. The window and the command-line modes each own one.
struct Engine {
    model::CharacterModel model;
    model::ViewState view;
    model::ErrorReport report;
};

// The load command's work on the model: reads the definition `name` from the chars folder of `home`.
model::DefinitionInfo LoadCharacter(Engine& engine, const std::filesystem::path& home, const std::string& name);

}  // namespace tev::app

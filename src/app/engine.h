#pragma once

#include "anim/engine_state.h"
#include "model/character_model.h"
#include "model/definition_reader.h"
#include "model/error_report.h"
#include "render/render_state.h"

#include <filesystem>
#include <string>

namespace tev::app {

// Everything one running character needs: the model, the view state and steering flags, and the
// error report. The window and the command-line modes each own one.
struct Engine {
    model::CharacterModel model;
    model::ViewState view;
    model::ErrorReport report;
    anim::EngineState anim;  // the auto-scan state and the placement report, kept across loads
    render::RenderState render;
};

// The load command's work on the model: reads the definition `name` from the chars folder of `home`,
// then loads the part image it names and derives the texture, mask and palette (every part cache is
// dropped, also when the image fails to load). The animation selected before is selected again, or none
// when the new character has no animation of that index.
model::DefinitionInfo LoadCharacter(Engine& engine, const std::filesystem::path& home, const std::string& name);

}  // namespace tev::app

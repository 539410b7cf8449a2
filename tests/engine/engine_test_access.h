#pragma once

#include "engine/engine.h"

namespace tev::engine {

// The engine's own state, for scenes that tests build by hand (the render fixture's among them).
struct EngineTestAccess {
    static render::RenderState& State(Engine& e) { return e.render_; }
    static model::CharacterModel& Model(Engine& e) { return e.model_; }
    static model::ViewState& View(Engine& e) { return e.view_; }
    static model::ErrorReport& Report(Engine& e) { return e.report_; }
    static anim::ScanState& Scan(Engine& e) { return e.anim_.scanState; }
};
inline render::RenderState& StateOf(Engine& e) { return EngineTestAccess::State(e); }
inline model::CharacterModel& ModelOf(Engine& e) { return EngineTestAccess::Model(e); }
inline model::ViewState& ViewOf(Engine& e) { return EngineTestAccess::View(e); }
inline model::ErrorReport& ReportOf(Engine& e) { return EngineTestAccess::Report(e); }
inline anim::ScanState& ScanOf(Engine& e) { return EngineTestAccess::Scan(e); }

}  // namespace tev::engine

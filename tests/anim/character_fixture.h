#pragma once

#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "model/character_model.h"
#include "model/definition_reader.h"
#include "model/error_report.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tev::anim::testing {

// Hooks that remember what the engine did through them.
struct RecordingHooks : EngineHooks {
    std::vector<std::int32_t> sliderValues;
    int pumps = 0;
    bool listOpen = false;
    std::vector<std::string> listLines;
    std::function<void()> onPump;
    std::function<void()> onListLine;

    void SetRotationSlider(std::int32_t value) override { sliderValues.push_back(value); }
    void PumpEvents() override {
        ++pumps;
        if (onPump) onPump();
    }
    bool ListOpen() const override { return listOpen; }
    void WriteListLine(std::string_view line) override {
        listLines.emplace_back(line);
        if (onListLine) onListLine();
    }
};

// A character read from definition lines, with everything the engine calls need.
struct Character {
    model::CharacterModel model;
    model::ViewState view;
    model::ErrorReport report;
    EngineState state;
    RecordingHooks hooks;
    std::vector<std::pair<int, std::string>> reports;

    Character() {
        report.onShow = [this](const model::ErrorReport& r) { reports.emplace_back(r.ErrNumber, r.ErrText[1]); };
    }

    explicit Character(const std::vector<std::string>& lines) : Character() { Load(lines); }

    // Reads the lines as a definition and selects animation 0, as the load command does.
    void Load(const std::vector<std::string>& lines) {
        model::ReadDefinitionLines(model, view, report, lines, "chars/test.ini");
        SelectAnim(model, state, 0);
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) PosePass(model, view, report, state, hooks);
    }

    model::PartType& Part(int i) { return model.Part[static_cast<std::size_t>(i)]; }
    model::PartPose& Pose(int i) { return model.Pose[static_cast<std::size_t>(i)]; }
};

// A block definition with the given part blocks (each a list of property lines after the
// "beginpart[i] name" line) followed by the given animation lines.
inline std::vector<std::string> Definition(const std::vector<std::vector<std::string>>& parts,
                                           const std::vector<std::string>& animLines) {
    std::vector<std::string> lines = {"tev v1.00", "beginpart[0]", "res = t.bmp",
                                      "max = " + std::to_string(parts.size())};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const auto& line : parts[i]) lines.push_back(line);
    }
    lines.push_back("endpart");
    lines.insert(lines.end(), animLines.begin(), animLines.end());
    return lines;
}

// The lines of one part block.
inline std::vector<std::string> PartBlock(int index, const std::string& name, std::vector<std::string> properties) {
    std::vector<std::string> lines = {"beginpart[" + std::to_string(index) + "] " + name};
    lines.insert(lines.end(), properties.begin(), properties.end());
    lines.push_back("endpart");
    return lines;
}

}  // namespace tev::anim::testing

#pragma once

#include "model/character_model.h"
#include "model/definition_warnings.h"
#include "model/error_report.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tev::model {

enum class Dialect { Older, Block };

// What the reader found besides the model itself.
struct DefinitionInfo {
    Dialect dialect = Dialect::Older;
    // The "MUGEN SFF" group is shown only when the definition names an existing axis part; when it is
    // hidden, the list switch is turned off.
    bool showAxisGroup = false;
    // The axis name as given (empty when the definition gives none).
    std::string axisName;
    // Each part's offset from its parent's pivot as written; preparation replaces posX and posY with
    // the placed position.
    std::array<std::array<std::int32_t, 2>, kPartSlots> definedOffset{};
    // The lines that named each part and gave its rectangle, for warnings found after the read.
    PartLines partLines;
};

// Limits that keep a hostile or broken definition from taking unbounded time or memory. Real
// definitions are a few kilobytes with tens of animations.
inline constexpr std::size_t kMaxDefinitionBytes = std::size_t{4} << 20;   // 4 MiB file
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;          // 1 MiB per line
inline constexpr std::size_t kMaxAnimations = 10000;
inline constexpr std::size_t kMaxKeys = 200000;                               // key lines in all blocks

// The first line that selects the block dialect.
inline constexpr const char* kBlockDialectTitle = "tev v1.00";

// Reads the definition `name` from the chars folder of `appFolder` into the model and prepares it
// for playing. Wrong parent references and parent loops are reported through `report` (1030, 1020);
// anything that ends the read raises tev::Error. The warnings of the read replace those in
// `report.warnings`, also when the read fails (they may tell why).
DefinitionInfo ReadDefinition(CharacterModel& model, ViewState& view, ErrorReport& report,
                              const std::filesystem::path& appFolder, const std::string& name);

// The same reading from lines already in memory; `source` names the file in error texts.
DefinitionInfo ReadDefinitionLines(CharacterModel& model, ViewState& view, ErrorReport& report,
                                   const std::vector<std::string>& lines, const std::string& source);

}  // namespace tev::model

#pragma once

#include "model/character_model.h"
#include "model/error_report.h"

#include <string>

namespace tev::model {

// The pose's source rectangle and pivot become the part's defined ones.
void RestoreDefinedRect(const PartType& part, PartPose& pose);

// The polar form (radius, posAngle) of the offset (x, y) from the parent's pivot, as placing reads it.
void DerivePolarOffset(PartType& part, std::int32_t x, std::int32_t y);

// Parts 1 to 49 get their reset definition and pose; slot 0, PartCount and ResName are left alone.
void ResetParts(CharacterModel& model);

// Readies a freshly read model for playing: the polar form and first placement of every part, the
// draw and evaluation orders (reporting parent loops), and the per-part animation tracks. `source`
// names the definition in error texts.
void PrepareModel(CharacterModel& model, ViewState& view, ErrorReport& report,
                  const std::string& source = {});

// Rebuilds DrawOrder from the posed layers: ascending layer, equal layers by ascending index.
void SortDrawOrder(const CharacterDefinition& definition, CharacterPose& pose);

// Rebuilds EvalOrder from the parents (ancestors first) and reports every part whose parent chain
// runs into a loop (1020).
void BuildEvalOrder(CharacterDefinition& model, ErrorReport& report);

// The "No.07 arm :"=Parent"" detail line of the parent reports.
std::string ParentReportLine(std::int32_t part, const std::string& name);

}  // namespace tev::model

#include "model/definition_editor.h"

#include "base/error.h"
#include "base/files.h"

namespace tev::model {

namespace {

[[noreturn]] void NotBuiltYet() {
    throw Error(kErrInternal, "The definition editor is not built yet.");
}

}  // namespace

DefinitionEditor::DefinitionEditor(std::string bytes, std::string source)
    : source_(std::move(source)), original_(bytes), bytes_(std::move(bytes)) {
    NotBuiltYet();
}

DefinitionEditor DefinitionEditor::Open(const std::filesystem::path& file, std::string source) {
    std::string bytes = ReadFileBytes(file, source);
    return DefinitionEditor(std::move(bytes), std::move(source));
}

std::int32_t DefinitionEditor::PartCount() const { return static_cast<std::int32_t>(partNames_.size()); }

const std::string& DefinitionEditor::PartName(std::int32_t part) const { return partNames_.at(part - 1); }

std::int32_t DefinitionEditor::FindPart(std::string_view) const { return 0; }

PartRig DefinitionEditor::Rig(std::int32_t) const { NotBuiltYet(); }

std::vector<EditNote> DefinitionEditor::SetRig(std::int32_t, const PartRig&) { NotBuiltYet(); }

const std::string& DefinitionEditor::Bytes() const { return bytes_; }

bool DefinitionEditor::Changed() const { return bytes_ != original_; }

void DefinitionEditor::Save(const std::filesystem::path&) { NotBuiltYet(); }

}  // namespace tev::model

#pragma once

#include "model/part_rig.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tev::engine {
class Engine;
}

namespace tev::app {

// One rigging session on the character the engine has loaded: the definition file's editor, the
// undo history and the changes, each applied to the engine at once so that the preview shows it on
// the next tick. The rig window and the main preview's drags change parts only through it.
class RigSession {
public:
    // Opens the definition the engine loaded (`file`, named `shown` in messages, "chars/20.ini").
    // Raises tev::Error when the file cannot be read.
    RigSession(engine::Engine& engine, std::filesystem::path file, std::string shown);
    ~RigSession();
    RigSession(const RigSession&) = delete;
    RigSession& operator=(const RigSession&) = delete;

    std::int32_t PartCount() const;
    const std::string& PartName(std::int32_t part) const;
    // The part's values as they stand (edits included).
    model::PartRig Rig(std::int32_t part) const;

    // Sets a part's values: applied to the engine at once and one step of undo, unless a drag is
    // open, which makes all its changes one step.
    void Apply(std::int32_t part, const model::PartRig& rig);
    void BeginDrag();
    void EndDrag();

    // At least 200 steps each way; false when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // True while the values differ from the file as last read or saved.
    bool Dirty() const;
    // Writes the edits into the definition through a temporary name, keeping chars/<name>.bak of
    // the file as it was before the first save of the session. Raises tev::Error on failure (the
    // file is then as it was).
    void Save();
    // The status text of the last change or save ("line 44: rect 68, 4, 24, 28 -> 70, 4, 24, 28",
    // or a note that a repeated property was edited at the line that counts).
    const std::string& Note() const;

    // Called after every change, undo, redo and save, so that windows redraw and retitle.
    std::function<void()> onChanged;
    // Called after a save that succeeded, before onChanged, whoever asked for it (the live reload
    // then knows the file's new content as the session's own).
    std::function<void()> onSaved;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tev::app

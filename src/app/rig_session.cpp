/*
 * Keeps a rigging session's state behind RigSession. Each edit goes through State::Set into the
 * definition editor and the engine at once, and is recorded as a Step of Changes on the undo
 * deque. Apply records a single edit as its own Step, but between BeginDrag and EndDrag it folds
 * every edit into one Step with one Change per part. Undo and Redo move a Step between the two
 * deques and replay its before or after values. Dirty compares the current values with those read
 * at construction or kept at the last Save.
 */
#include "app/rig_session.h"

#include "base/error.h"
#include "engine/engine.h"
#include "model/definition_editor.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace tev::app {

namespace {

// The most steps kept each way; the oldest step is forgotten past it.
constexpr std::size_t kHistorySteps = 1000;

// One part's values on either side of an edit; a Step holds every Change that is undone or redone
// together.
struct Change {
    std::int32_t part = 0;
    model::PartRig before;
    model::PartRig after;
};
using Step = std::vector<Change>;

// Joins the editor's notes with "; " and appends the repeated-property remark once if any note
// carries it, so notes "a" and "b" give "a; b"; no notes give an empty string.
std::string NoteOf(const std::vector<model::EditNote>& notes) {
    std::string text;
    bool repeated = false;
    for (const model::EditNote& note : notes) {
        if (!text.empty()) text += "; ";
        text += note.text;
        repeated = repeated || note.repeatedProperty;
    }
    if (repeated) text += " (set on more than one line: the line that counts was edited)";
    return text;
}

}  // namespace

struct RigSession::State {
    // editor is declared after file and shown, so its Open in this list reads the members already
    // moved in; the argument names would be moved-from here.
    State(engine::Engine& e, std::filesystem::path f, std::string s)
        : engine(e), file(std::move(f)), shown(std::move(s)), editor(model::DefinitionEditor::Open(file, shown)) {}

    engine::Engine& engine;
    std::filesystem::path file;
    std::string shown;
    model::DefinitionEditor editor;
    // The values of parts 1 to PartCount (index part - 1) as they stand and as last read or saved.
    std::vector<model::PartRig> current;
    std::vector<model::PartRig> saved;
    std::deque<Step> undo;
    std::deque<Step> redo;
    bool dragging = false;
    Step drag;
    std::string note;

    // Sets the values in the file and the engine; nothing changes when the editor refuses them.
    void Set(std::int32_t part, const model::PartRig& rig) {
        // note is replaced on every Set, so after a multi-part undo it holds the notes of the last
        // part set.
        note = NoteOf(editor.SetRig(part, rig));
        engine.SetPartRig(part, rig);
        current[static_cast<std::size_t>(part - 1)] = rig;
    }

    void Push(std::deque<Step>& to, Step step) {
        to.push_back(std::move(step));
        // Each deque holds at most kHistorySteps; the front, the oldest step, is dropped.
        if (to.size() > kHistorySteps) to.pop_front();
    }

    // Moves the last step of `from` to `to`, setting its values before (undo) or after (redo).
    bool Move(std::deque<Step>& from, std::deque<Step>& to, bool back) {
        if (from.empty()) return false;
        Step step = std::move(from.back());
        from.pop_back();
        if (back) {
            // Reverse order restores earlier values last, so the values from before the step are
            // what remain.
            for (auto c = step.rbegin(); c != step.rend(); ++c) Set(c->part, c->before);
        } else {
            for (const Change& c : step) Set(c.part, c.after);
        }
        Push(to, std::move(step));
        return true;
    }
};

// Reads each part once from the editor into current, indexed part - 1; saved starts equal, so a
// new session is not Dirty.
RigSession::RigSession(engine::Engine& engine, std::filesystem::path file, std::string shown)
    : state_(std::make_unique<State>(engine, std::move(file), std::move(shown))) {
    const std::int32_t count = state_->editor.PartCount();
    for (std::int32_t p = 1; p <= count; ++p) state_->current.push_back(state_->editor.Rig(p));
    state_->saved = state_->current;
}

RigSession::~RigSession() = default;

std::int32_t RigSession::PartCount() const { return static_cast<std::int32_t>(state_->current.size()); }

const std::string& RigSession::PartName(std::int32_t part) const { return state_->editor.PartName(part); }

model::PartRig RigSession::Rig(std::int32_t part) const {
    // Parts are counted from 1; 0 or anything past PartCount throws IndexError.
    if (part < 1 || part > PartCount()) throw IndexError("part " + std::to_string(part) + " of the rig");
    return state_->current[static_cast<std::size_t>(part - 1)];
}

void RigSession::Apply(std::int32_t part, const model::PartRig& rig) {
    const model::PartRig before = Rig(part);
    // An unchanged value leaves the history, redo and onChanged alone.
    if (before == rig) return;
    state_->Set(part, rig);
    // Any new edit drops the redo history.
    state_->redo.clear();
    if (state_->dragging) {
        // A drag keeps one change per part: its values before the drag and its latest ones.
        Step& drag = state_->drag;
        auto it = std::find_if(drag.begin(), drag.end(), [&](const Change& c) { return c.part == part; });
        if (it == drag.end()) {
            // A drag moving part 3's offset from 10 to 12 and then 15 keeps the single change {3,
            // 10, 15}.
            drag.push_back({part, before, rig});
        } else {
            it->after = rig;
        }
    } else {
        state_->Push(state_->undo, {{part, before, rig}});
    }
    if (onChanged) onChanged();
}

void RigSession::BeginDrag() {
    // A drag left open is closed first, so its step is pushed before the new one starts.
    EndDrag();
    state_->dragging = true;
}

void RigSession::EndDrag() {
    if (!state_->dragging) return;
    state_->dragging = false;
    Step step;
    for (Change& c : state_->drag) {
        // Parts dragged back to where they started drop out, and a drag that changed nothing adds
        // no step.
        if (!(c.before == c.after)) step.push_back(std::move(c));
    }
    state_->drag.clear();
    if (!step.empty()) state_->Push(state_->undo, std::move(step));
}

bool RigSession::Undo() {
    // Closing an open drag first turns its changes into the step that this undo takes back.
    EndDrag();
    const bool moved = state_->Move(state_->undo, state_->redo, true);
    if (moved && onChanged) onChanged();
    return moved;
}

bool RigSession::Redo() {
    EndDrag();
    const bool moved = state_->Move(state_->redo, state_->undo, false);
    if (moved && onChanged) onChanged();
    return moved;
}

// An open drag's changes count as undoable although they become a step only at EndDrag.
bool RigSession::CanUndo() const { return !state_->undo.empty() || !state_->drag.empty(); }

bool RigSession::CanRedo() const { return !state_->redo.empty(); }

// Compares every part, so edits undone back to the saved values are no longer Dirty.
bool RigSession::Dirty() const { return state_->current != state_->saved; }

void RigSession::Save() {
    EndDrag();
    // When the editor's Save throws, saved, note and both callbacks are skipped, so the session
    // stays Dirty.
    state_->editor.Save(state_->file);
    state_->saved = state_->current;
    state_->note = "saved " + state_->shown;
    if (onSaved) onSaved();
    if (onChanged) onChanged();
}

const std::string& RigSession::Note() const { return state_->note; }

}  // namespace tev::app

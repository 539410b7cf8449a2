/*
 * Connects the main window to a rig editing session for the loaded character definition. It
 * creates the RigSession and the RigWindow, and turns left drags in the main preview into moves,
 * or with Shift into turns, of the part under the pointer. It maps Ctrl+Z, Ctrl+Y and Ctrl+S to
 * undo, redo and save, and asks about unsaved edits through Settle before a quit or another
 * command. A session lasts from the first Open until LoadStarting; Loaded reopens the window if it
 * was wanted. The closing window and the answered dialog end from their own callbacks, so they are
 * moved into retired slots there and freed later by CollectRetired.
 */
#include "app/rig_controller.h"

#include "app/main_controls.h"
#include "app/main_window.h"
#include "app/panels/status_panel.h"
#include "app/panels/viewer_panel.h"
#include "app/message_box.h"
#include "app/rig_window.h"
#include "base/error.h"
#include "base/files.h"
#include "platform/events.h"
#include "widgets/picture_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tev::app {

namespace {

// The frames a part under the pointer stays outlined, renewed before each frame while it rests there.
constexpr std::int32_t kOutlineFrames = 2;

// Rounds to the nearest integer under the current rounding mode, then clamps to plus or minus 1e9,
// so the cast stays defined even for huge values such as those from a tiny zoom.
std::int32_t Rounded(double value) {
    return static_cast<std::int32_t>(std::clamp(std::nearbyint(value), -1.0e9, 1.0e9));
}

}  // namespace

// A running preview drag: the part, whether it turns or moves, the press point in picture
// coordinates, the part's values at the press, the parent's angle, the zoom as a factor, and the
// pivot's point in the preview.
struct RigController::Drag {
    std::int32_t part = 0;
    bool turn = false;
    int startX = 0;
    int startY = 0;
    model::PartRig start;
    double parentAngle = 0.0;  // degrees, counter-clockwise on the screen
    double zoom = 1.0;
    int pivotX = 0;
    int pivotY = 0;
};

RigController::RigController(MainWindow& main) : main_(main) {}

RigController::~RigController() = default;

void RigController::StartSession() {
    const std::filesystem::path file = ResolvePath(main_.appFolder / "chars", definition_);
    session_ = std::make_unique<RigSession>(main_.engine, file, "chars/" + definition_);
    session_->onChanged = [this] { Changed(); };
    // After each of the session's own saves, the files are read back, so that IsOwnSave can later
    // recognise this exact disk state.
    session_->onSaved = [this] {
        try {
            ownSave_ = SavedState();
        } catch (const Error&) {
            ownSave_.reset();  // unknown: a change seen later reloads as any other
        }
    };
}

void RigController::Open() {
    // The editor only works on a loaded definition with the engine running.
    if (definition_.empty() || main_.engine.view().EngineHalted) {
        Status("load a definition first: the rig editor edits the loaded one", true);
        return;
    }
    if (!session_) StartSession();
    // The wish for a window is recorded even when one already exists, so that EndSession and
    // Loaded can reopen it after a load.
    windowWanted_ = true;
    if (window_) {
        window_->form.window().Show();
        window_->form.window().Activate();
        return;
    }
    window_ = std::make_unique<RigWindow>(main_.toolkit, *session_, main_.engine);
    window_->form.window().SetOwner(&main_.form.window());
    // Closing by the user clears the wish, ends any preview drag and moves the window aside rather
    // than destroying it inside its own callback.
    window_->onClosed = [this] {
        windowWanted_ = false;
        EndPreviewDrag();
        retiredWindow_ = std::move(window_);
    };
    window_->onError = [this](const Error& e) {
        main_.ShowMessage(Message{MessageKind::Failure, e.number(), "", {e.description(), ""}});
    };
    Status("rig editor on chars/" + definition_ + ": drag a part in the preview, Shift+drag turns it");
    Retitle();
}

void RigController::CloseWindow() {
    if (window_) window_->Close();
}

void RigController::EndPreviewDrag() {
    // EndDrag is sent only when a drag is running, so a session never gets an EndDrag without its
    // BeginDrag.
    if (drag_ && session_) session_->EndDrag();
    drag_.reset();
}

void RigController::CollectRetired() {
    retiredDialog_.reset();
    retiredWindow_.reset();
}

void RigController::Status(const std::string& text, bool warning) { main_.status().Status().Show(text, warning); }

void RigController::Changed() {
    // The session's note goes to the status line only when it is not empty.
    if (session_ && !session_->Note().empty()) Status(session_->Note());
    if (window_) window_->Refresh();
    Retitle();
}

void RigController::Retitle() {
    std::string title = kWindowTitle;
    // A trailing "*" marks unsaved edits.
    if (session_) title += " - " + definition_ + (session_->Dirty() ? "*" : "");
    main_.form.window().SetTitle(title);
}

std::vector<std::int32_t> RigController::PartsAt(int x, int y) const {
    std::vector<std::int32_t> found;
    const model::CharacterModel& model = main_.engine.model();
    const model::ViewState& view = main_.engine.view();
    const render::RenderState& pictures = main_.engine.pictures();
    // The caches lie on the output canvas, whose character origin is (ox, oy); the preview shows
    // it at the view's offset.
    const std::int64_t ox = std::int64_t{view.ScreenInfo.centerX} + view.ScreenInfo.width / 2;
    const std::int64_t oy = std::int64_t{view.ScreenInfo.centerY} + view.ScreenInfo.height / 2;
    const int count = std::min<int>(model.PartCount, model::kMaxParts);
    // Walks the draw order from last to first, so the front-most part comes first in the result;
    // PreviewMouseDown takes that first entry.
    for (int n = count; n >= 1; --n) {
        const int p = model.DrawOrder[static_cast<std::size_t>(n)];
        // Entries outside 1..count are skipped, so a bad draw-order value never indexes the poses
        // or caches.
        if (p < 1 || p > count) continue;
        const model::PartPose& pose = model.Pose[static_cast<std::size_t>(p)];
        const render::PartCache& cache = pictures.caches[static_cast<std::size_t>(p)];
        // Parts with a layer below 1, hidden parts, parts with an invalid placement and parts with
        // an invalid cache cannot be hit.
        if (pose.layer < 1 || !pose.visible || !pose.placementValid || !cache.valid) continue;
        // The point is shifted from preview coordinates onto the output canvas and then into the
        // part's sprite.
        const std::int64_t sx = x - std::int64_t{view.ViewOffsetX} + ox - cache.left;
        const std::int64_t sy = y - std::int64_t{view.ViewOffsetY} + oy - cache.top;
        if (sx < 0 || sy < 0 || sx >= cache.sprite.width || sy >= cache.sprite.height) continue;
        // A part counts when its mask at that sprite pixel differs from the value given here.
        if (cache.sprite.MaskAt(static_cast<int>(sx), static_cast<int>(sy)) != 0x00FFFFFFu) found.push_back(p);
    }
    return found;
}

// Highlights last kOutlineFrames frames, so they fade by themselves once this stops renewing them.
// During a drag, only the dragged part is outlined, wherever the pointer is.
void RigController::KeepHoverOutlines() {
    if (!window_) return;
    if (drag_) {
        main_.engine.HighlightPart(drag_->part, kOutlineFrames);
        return;
    }
    const widgets::PictureBox& preview = main_.viewer().P1();
    const int x = main_.form.pointerX() - preview.AbsoluteLeft();
    const int y = main_.form.pointerY() - preview.AbsoluteTop();
    // When the pointer is unknown or outside the preview, nothing is renewed.
    if (!main_.form.pointerKnown() || x < 0 || y < 0 || x >= preview.width() || y >= preview.height()) return;
    for (const std::int32_t p : PartsAt(preview.PictureX(x), preview.PictureY(y))) {
        main_.engine.HighlightPart(p, kOutlineFrames);
    }
}

bool RigController::PreviewMouseDown(int button, int shift, int x, int y) {
    // Returns false and leaves the press alone unless the window and a session exist, the left
    // button was pressed, and a part lies under the point.
    if (!window_ || !session_ || button != platform::kLeftButton) return false;
    const widgets::PictureBox& preview = main_.viewer().P1();
    const int px = preview.PictureX(x);
    const int py = preview.PictureY(y);
    const std::vector<std::int32_t> parts = PartsAt(px, py);
    if (parts.empty()) return false;
    const model::CharacterModel& model = main_.engine.model();
    const model::ViewState& view = main_.engine.view();
    auto drag = std::make_unique<Drag>();
    drag->part = parts.front();
    drag->turn = (shift & platform::kShiftKey) != 0;
    drag->startX = px;
    drag->startY = py;
    drag->start = session_->Rig(drag->part);
    const model::PartType& defined = model.Part[static_cast<std::size_t>(drag->part)];
    const model::PartPose& pose = model.Pose[static_cast<std::size_t>(drag->part)];
    // A root part (parent 0) turns in the view's frame; any other part turns in its parent's posed
    // frame.
    drag->parentAngle = defined.parent != 0 ? model.Pose[defined.parent].angle : view.ViewAngle;
    // A ViewZoom of 150 gives a factor of 1.5.
    drag->zoom = view.ViewZoom / 100.0;
    drag->pivotX = view.ViewOffsetX + pose.posX;
    drag->pivotY = view.ViewOffsetY + pose.posY;
    drag_ = std::move(drag);
    // The session is told only after drag_ is set, matching the EndDrag that EndPreviewDrag or
    // PreviewMouseUp later sends.
    session_->BeginDrag();
    return true;
}

bool RigController::PreviewMouseMove(int buttons, int, int x, int y) {
    if (!drag_) return false;
    if ((buttons & platform::kLeftButton) == 0) {
        // The release went elsewhere (the window lost the pointer): the drag ends here.
        PreviewMouseUp(platform::kLeftButton, 0, x, y);
        return false;
    }
    const widgets::PictureBox& preview = main_.viewer().P1();
    DragTo(preview.PictureX(x), preview.PictureY(y));
    return true;
}

// Like the canvas, this always starts from the values at the press with the whole travel, so the
// values never drift.
void RigController::DragTo(int x, int y) {
    const Drag& d = *drag_;
    model::PartRig rig = d.start;
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    if (d.turn) {
        // Angles grow counter-clockwise on the screen, whose y runs down.
        const double from = std::atan2(-(d.startY - d.pivotY), d.startX - d.pivotX);
        const double to = std::atan2(-(y - d.pivotY), x - d.pivotX);
        // On the pivot itself the direction is undefined, so the rig is left as last applied.
        if ((d.startX == d.pivotX && d.startY == d.pivotY) || (x == d.pivotX && y == d.pivotY)) return;
        // The result is in whole degrees. A press right of the pivot moved to straight above it
        // turns the part by +90.
        rig.angle = static_cast<float>(std::nearbyint(d.start.angle + (to - from) * kDegrees));
    } else {
        // A zero zoom would divide by zero, so no move is applied.
        if (d.zoom == 0.0) return;
        // The pointer's way on the screen, turned back into the parent's frame and unzoomed.
        const double t = d.parentAngle / kDegrees;
        const double sx = x - d.startX;
        const double sy = y - d.startY;
        // With parentAngle 90 and zoom 1, a move of 10 pixels to the right (sx 10, sy 0) adds 0 to
        // pos[0] and 10 to pos[1]. Zoom 2 halves both.
        rig.pos[0] = Rounded(d.start.pos[0] + (std::cos(t) * sx - std::sin(t) * sy) / d.zoom);
        rig.pos[1] = Rounded(d.start.pos[1] + (std::sin(t) * sx + std::cos(t) * sy) / d.zoom);
    }
    session_->Apply(d.part, rig);
}

bool RigController::PreviewMouseUp(int button, int, int, int) {
    if (!drag_ || button != platform::kLeftButton) return false;
    // Only a left release ends the drag. drag_ is cleared before EndDrag, and then Changed
    // refreshes the status line, the window and the title.
    drag_.reset();
    if (session_) session_->EndDrag();
    Changed();
    return true;
}

bool RigController::HandleKey(const platform::Event& e) {
    if (e.type != platform::EventType::KeyDown || (e.shift & platform::kCtrlKey) == 0 || !session_) return false;
    const bool shift = (e.shift & platform::kShiftKey) != 0;
    // Ctrl+Z undoes; Ctrl+Y or Ctrl+Shift+Z redoes; Ctrl+S saves. Any other key is left to the
    // caller.
    if (e.key == 'Z' && !shift) {
        Undo();
    } else if (e.key == 'Y' || (e.key == 'Z' && shift)) {
        Redo();
    } else if (e.key == 'S') {
        Save();
    } else {
        return false;
    }
    return true;
}

void RigController::Undo() {
    // The status line tells when there is nothing to undo; the session's own change callback
    // covers the other case.
    if (session_ && !session_->Undo()) Status("nothing to undo");
}

void RigController::Redo() {
    if (session_ && !session_->Redo()) Status("nothing to redo");
}

bool RigController::Save() {
    if (!session_) return false;
    try {
        session_->Save();
    } catch (const Error& e) {
        // The file is as it was and the edits stay: a failure of a command, not a report that stops
        // playback.
        main_.ShowMessage(Message{MessageKind::Failure, e.number(), "", {e.description(), ""}});
        return false;
    }
    return true;
}

// The definition is compared byte for byte; the build file and the resource file are compared by
// write time. A file whose time cannot be read records the minimum time, so that state can still
// be compared.
RigController::DiskState RigController::SavedState() const {
    DiskState state;
    const std::filesystem::path chars = main_.appFolder / "chars";
    state.definition = ReadFileBytes(ResolvePath(chars, definition_), "chars/" + definition_);
    // The other files a reload reads: a change of one of them is not the editor's.
    std::vector<std::filesystem::path> others = {engine::BuildFileOf(main_.appFolder, definition_).path};
    // The resource file is included only when the model names one.
    if (!main_.engine.model().ResName.empty()) others.push_back(ResolvePath(chars, main_.engine.model().ResName));
    for (const std::filesystem::path& file : others) {
        std::error_code error;
        const auto time = std::filesystem::last_write_time(file, error);
        state.others.push_back(error ? std::filesystem::file_time_type::min() : time);
    }
    return state;
}

bool RigController::IsOwnSave() const {
    if (!ownSave_) return false;
    try {
        const DiskState now = SavedState();
        // The save counts as this editor's only if the definition's bytes and every other file's
        // time match what was recorded.
        return now.definition == ownSave_->definition && now.others == ownSave_->others;
    } catch (const Error&) {
        return false;
    }
}

void RigController::Settle(const std::string& question, std::function<void()> proceed) {
    // While a dialog is open, a further request is ignored.
    if (dialog_) return;
    // With nothing unsaved, the command goes ahead at once.
    if (!session_ || !session_->Dirty()) {
        proceed();
        return;
    }
    dialog_ = std::make_unique<SaveChangesDialog>(
        main_, question, [this, proceed = std::move(proceed)](SaveChangesDialog::Answer answer) {
            // The dialog ends from its own callback, so it is only moved aside here and freed
            // later by CollectRetired.
            retiredDialog_ = std::move(dialog_);
            if (answer == SaveChangesDialog::kCancel) return;
            // A failed save stops the command; the edits stay and the failure was already shown.
            if (answer == SaveChangesDialog::kSave && !Save()) return;
            if (answer == SaveChangesDialog::kDiscard) {
                // Discarding ends the session, so the edits are gone before the command goes
                // ahead.
                EndSession();
                Retitle();
            }
            proceed();
        });
}

void RigController::SettleQuit(std::function<void()> quit) {
    // Once quitAsked_ is set, later quit requests return at once.
    if (quitAsked_) return;
    quitAsked_ = true;
    Settle("Save the rig edits of chars/" + definition_ + " before quitting?", std::move(quit));
}

void RigController::EndSession() {
    EndPreviewDrag();
    // The window shows the session; it closes with it, and opens again after a load if it was open.
    if (window_) {
        // Close may run onClosed, which clears windowWanted_, so the earlier value is put back for
        // Loaded.
        const bool wanted = windowWanted_;
        window_->Close();
        windowWanted_ = wanted;
    }
    // The session is dropped last, after the drag it served has ended and the window showing it
    // has closed.
    session_.reset();
}

void RigController::LoadStarting() {
    EndSession();
    // A new load forgets the recorded save state; the next own save records it again.
    ownSave_.reset();
}

void RigController::Loaded(const std::string& name) {
    definition_ = name;
    // The window reopens on the new definition if it was open before the load.
    if (windowWanted_) Open();
    Retitle();
}

}  // namespace tev::app

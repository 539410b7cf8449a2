#pragma once

#include "app/rig_session.h"
#include "app/save_changes_dialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <filesystem>
#include <string>

namespace tev::platform {
struct Event;
}

namespace tev::app {

class MainWindow;
class RigWindow;

// The main window's side of rigging: the rig session on the loaded definition, the rig window (Edit,
// key E), the drags on the preview while it is open, the undo, redo and save keys, the question
// before unsaved edits are lost, and the window title that shows them.
class RigController {
public:
    explicit RigController(MainWindow& main);
    ~RigController();
    RigController(const RigController&) = delete;
    RigController& operator=(const RigController&) = delete;

    // Opens the rig window on the loaded character (a session is started when there is none).
    void Open();
    // Closes the rig window; the session and its edits stay until the next load.
    void CloseWindow();
    bool WindowOpen() const { return window_ != nullptr; }
    RigWindow* window() const { return window_.get(); }
    // The session on the loaded definition, or null before the editor was first opened on it.
    RigSession* session() const { return session_.get(); }

    // The preview's pointer while the rig window is open: a left press on a drawn part drags its
    // offset from its parent, with Shift it turns the part about its pivot. True when the event was
    // the editor's; otherwise the view's drag takes it.
    bool PreviewMouseDown(int button, int shift, int x, int y);
    bool PreviewMouseMove(int buttons, int shift, int x, int y);
    bool PreviewMouseUp(int button, int shift, int x, int y);
    // The drawn parts under the preview's point (x, y) in picture pixels, topmost first.
    std::vector<std::int32_t> PartsAt(int x, int y) const;
    // Before each frame: the parts under the pointer stay outlined while the editor is open.
    void KeepHoverOutlines();

    // Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z, Ctrl+S; true when the event was one of them.
    bool HandleKey(const platform::Event& e);
    void Undo();
    void Redo();
    // False when the save failed, which the message box then shows.
    bool Save();

    // Runs `proceed` at once when there are no unsaved edits; otherwise asks `question` first and
    // runs it after Save or Discard, not after Cancel. A second question while one shows is dropped.
    void Settle(const std::string& question, std::function<void()> proceed);
    SaveChangesDialog* dialog() const { return dialog_.get(); }
    // The window system's quit: asked once; after Cancel the program goes on.
    void SettleQuit(std::function<void()> quit);
    // Destroys a dialog that was answered and a window that was closed (their handlers have returned
    // by then).
    void CollectRetired();

    // The load's steps: before it the session ends (its edits were settled); after a good load of
    // `name` a rig window that was open opens again on the new character.
    void LoadStarting();
    void Loaded(const std::string& name);
    // Whether the files a reload would read are as the editor's last save left them (the
    // definition holds what it wrote), so that the live reload's watch ignores the change.
    bool IsOwnSave() const;

    // Redraws the rig window and the title after a change of the session.
    void Changed();

private:
    struct Drag;
    void StartSession();
    void Retitle();
    void Status(const std::string& text, bool warning = false);
    void DragTo(int x, int y);
    void EndPreviewDrag();
    void EndSession();

    MainWindow& main_;
    std::string definition_;  // the definition loaded last ("20.ini"), empty before a good load
    std::unique_ptr<RigSession> session_;
    std::unique_ptr<RigWindow> window_;
    std::unique_ptr<RigWindow> retiredWindow_;
    bool windowWanted_ = false;
    bool quitAsked_ = false;
    std::unique_ptr<SaveChangesDialog> dialog_;
    std::unique_ptr<SaveChangesDialog> retiredDialog_;
    std::unique_ptr<Drag> drag_;
    // The definition's bytes and the other read files' times after the last save.
    struct DiskState {
        std::string definition;
        std::vector<std::filesystem::file_time_type> others;
    };
    DiskState SavedState() const;
    std::optional<DiskState> ownSave_;
};

}  // namespace tev::app

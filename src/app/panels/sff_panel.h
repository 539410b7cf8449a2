#pragma once

#include "app/character_archive.h"
#include "app/panels/panel.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>

namespace tev::widgets {
class OptionButtons;
}

namespace tev::app {

class SlicedWork;

// AXFrame, Command1 and C2 of the MUGEN SFF group.
inline constexpr int kFrameSffList = 9;  // shown when the loaded definition names an axis part
inline constexpr int kCommandBuildSff = 5;  // writes the frames, the list, the sprite archive and the animation file
inline constexpr int kSwitchSffList = 8;    // writes the sffmaker list along with the frames

// The MUGEN SFF group: the list written along with the frames, the format of the frames the window
// writes (one option per frame codec), and Build SFF, which runs in slices between frames.
class SffPanel : public Panel {
public:
    // `earlierFrames` is the Output group's set of frames a write would replace, which a list adds to.
    SffPanel(const PanelContext& context, std::set<std::string>& earlierFrames);
    ~SffPanel() override;

    // A load starts (the list ends, nothing is loaded), and one succeeded with `definition`.
    void LoadStarting();
    void Loaded(const std::string& definition);
    // The group shows while the loaded definition names an axis part.
    void ShowGroup(bool shown);
    // A report ends the list and hides the group.
    void LockForReport();
    void Unload() override;
    // The colour mode changed: a codec that takes no true colour writes only in the 256-colour
    // modes, so its option is greyed while the frames are true colour (true-colour frames are then
    // written in the default format); a chosen one stays chosen for when 256 Color comes back.
    void FollowColourMode(bool use256Colors);
    // The frame format choice: the frame codecs in table order.
    widgets::OptionButtons& FormatChoice() const { return *formatChoice_; }
    // A written frame added an entry to the list.
    void CountListEntry() { ++listEntries_; }
    // Adds the frames the list in the pic folder names to the earlier frames; true when it names any.
    bool NoteListedFrames(const std::filesystem::path& list);

    // Build SFF runs in slices between frames, each at most this long and no longer than the time
    // left until the next frame (shown at `frameTick`); 0 runs it one step (a tick of its scan) a
    // slice. Esc or the button again cancels it, and a cancelled build writes nothing.
    static constexpr std::chrono::microseconds kWorkSlice{8000};
    void SetWorkSlice(std::chrono::microseconds slice) { workSlice_ = slice; }
    bool BuildRunning() const { return build_ != nullptr; }
    void CancelBuildSff();
    void RunBuildSlice(std::uint32_t frameTick);

protected:
    void OnCommand(int k) override;
    void OnSwitch(int k, widgets::CheckValue value) override;
    void AddControl(const ControlRow& row, widgets::Control* parent) override;

private:
    void BuildSff();
    void FinishBuildSff();
    // The list switch going on: the list it replaces is kept first when it names frames.
    void SwitchListOn(widgets::CheckButton& check);
    // Copies a list that names frames to its name + ".bak", in full or not at all, and returns the
    // entries it held (nothing: no backup was needed). Raises error 75 when the copy cannot be
    // written.
    std::optional<std::size_t> BackUpList();

    std::set<std::string>& earlierFrames_;
    std::unique_ptr<widgets::OptionButtons> formatChoice_;
    // The definition the last successful load read (empty until then and during a load).
    std::string definition_;
    // The entries written into the list since it was switched on.
    std::size_t listEntries_ = 0;
    // The Build SFF that runs, what it makes and the files it writes, and the longest slice it gets.
    std::unique_ptr<SlicedWork> build_;
    std::shared_ptr<std::optional<CharacterArchive>> buildResult_;
    CharacterArchiveFiles buildFiles_;
    std::chrono::microseconds workSlice_ = kWorkSlice;
};

}  // namespace tev::app

#pragma once

#include "app/caption_file.h"
#include "widgets/check_button.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tev::engine {
class Engine;
}
namespace tev::platform {
class Platform;
}
namespace tev::widgets {
class Button;
class Control;
class Form;
class Frame;
class ScrollH;
}  // namespace tev::widgets

namespace tev::app {

class StatusLine;
struct Message;

// One control of the window's design. Each panel lists its own rows; the panels are built in the
// window's order and each makes its rows in theirs, which is the order in which the controls are
// painted and hit-tested.
struct ControlRow {
    enum class Kind {
        Frame, Command, Switch, Slider, NameField, Preview, PartList, ActionList, PartImage, StatusLine, KeyHelp,
        FormatChoice
    };
    struct Box {
        int x, y, w, h;
    };
    Kind kind;
    int index;            // the panel's AXFrame, Command1, C2 or PicScr1 index
    int frame;            // the AXFrame of the panel that holds the control, or kOnForm
    Box box;              // relative to that frame
    const char* caption;  // the design's caption, shown until the caption file's is applied
    int captionEntry;     // the UiText entry applied at load, or kNoCaption
    std::int32_t value;   // a switch's or slider's value, a command's enabled state, a frame's visibility
    std::int32_t max;     // a slider's Max
    std::int32_t maxC;    // a slider's large step
};

inline constexpr int kOnForm = -1;
inline constexpr int kNoCaption = -1;

constexpr ControlRow FrameRow(int index, ControlRow::Box box, const char* caption, int entry, bool visible = true) {
    return {ControlRow::Kind::Frame, index, kOnForm, box, caption, entry, visible ? 1 : 0, 0, 0};
}
constexpr ControlRow CommandRow(int index, int frame, ControlRow::Box box, int entry, bool enabled,
                                const char* caption = "") {
    return {ControlRow::Kind::Command, index, frame, box, caption, entry, enabled ? 1 : 0, 0, 0};
}
constexpr ControlRow SwitchRow(int index, int frame, ControlRow::Box box, const char* caption, int entry,
                               widgets::CheckValue value) {
    return {ControlRow::Kind::Switch, index, frame, box, caption, entry, static_cast<std::int32_t>(value), 0, 0};
}
constexpr ControlRow SliderRow(int index, int frame, ControlRow::Box box, std::int32_t max, std::int32_t value,
                               std::int32_t maxC) {
    return {ControlRow::Kind::Slider, index, frame, box, "", kNoCaption, value, max, maxC};
}
constexpr ControlRow SingleRow(ControlRow::Kind kind, int frame, ControlRow::Box box, const char* caption = "",
                               int entry = kNoCaption) {
    return {kind, 0, frame, box, caption, entry, 0, 0, 0};
}

// "1 frame", "2 frames": a count with its noun.
std::string Counted(std::size_t n, const char* one, const char* many);
// A frame's name without its extension: the list names BMP frames with ".pcx", as sffmaker wants.
std::string FrameStem(const std::string& fileName);

// The part list's left edge: every group from it rightwards moves right when the preview grows.
inline constexpr int kPartLeft = 232;
// The bottom of the Viewer group at the design's size: the groups of the left column below it move
// down when the preview grows.
inline constexpr int kViewerBottom = 229;

// What the window has grown by beyond the size its layout needs, which the preview takes; and the
// client height the groups and lists lay out in (the window's less the status line).
struct WindowGrowth {
    int x = 0;
    int y = 0;
    int layoutHeight = 0;
    int clientWidth = 0;
};

// What a panel needs of the window around it: the error route, a pass of event dispatch, the
// message box, the status line, and the place where controls go that a handler drops.
class PanelHost {
public:
    // Runs a handler; an error it raises is reported with its number and text and ends only the
    // handler.
    virtual void Guarded(const std::function<void()>& handler) = 0;
    // One pass of event dispatch, which shows at once what a handler changed.
    virtual void DispatchEvents() = 0;
    // A command's failure or result in the message box.
    virtual void ShowMessage(const Message& message) = 0;
    // The line along the bottom that says what the last action did.
    virtual StatusLine& statusLine() = 0;
    // A control dropped while a handler may still run on it: destroyed after the outermost pump.
    virtual void Retire(std::unique_ptr<widgets::Control> control) = 0;

protected:
    ~PanelHost() = default;
};

// The references every panel is built with.
struct PanelContext {
    PanelHost& host;
    widgets::Form& form;
    engine::Engine& engine;
    platform::Platform& platform;
    const CaptionTable& captions;
    const std::filesystem::path& appFolder;
};

// One group of the main window: it owns the controls of its rows, keyed by the design's names and
// indices, and their handlers. The base makes the frames, push buttons, switches and sliders, routes
// their events to the panel's handlers, applies the captions and moves the frames as the window
// grows; a panel makes its other kinds of control itself.
class Panel {
public:
    Panel(const PanelContext& context, std::span<const ControlRow> rows);
    virtual ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Makes the panel's controls from its rows, in their order.
    virtual void Build();
    // The caption file's texts on the controls that have an entry.
    void ApplyCaptions();
    // Moves the panel's groups for the window's growth; a group right of the left column moves
    // right, one of the left column below the viewer moves down.
    virtual void Place(const WindowGrowth& growth);
    // The window unloads: the panel's groups are hidden.
    virtual void Unload();

    // The controls by the names and indices of the window's design.
    widgets::Frame& AXFrame(int k) const;
    widgets::Button& Command1(int k) const;
    widgets::CheckButton& C2(int k) const;
    widgets::ScrollH& PicScr1(int k) const;
    // Every control of the panel of a kind the base makes (frames, push buttons, switches or
    // sliders), by index.
    std::vector<widgets::Control*> Controls(ControlRow::Kind kind) const;

    // A slider's change, as the slider reports it; it then dispatches the events the change raised.
    void SliderChange(int k);
    // A key's press of a switch or a push button, as a click does it: nothing while it is hidden,
    // locked or disabled.
    void PressSwitch(int k);
    void PressCommand(int k);

protected:
    // A switch's click, as the switch reports it: the handler runs unless the switch is locked.
    void OptionSwitch(int k);
    // The handlers of the panel's push buttons, switches (turned on or off, never locked) and
    // sliders, by index.
    virtual void OnCommand(int) {}
    virtual void OnSwitch(int, widgets::CheckValue) {}
    virtual void OnSlider(int, std::int32_t) {}
    // Makes a control of a kind the base does not make, under `parent` (null: on the form).
    virtual void AddControl(const ControlRow&, widgets::Control*) {}
    // The caption file's text for such a control.
    virtual void ApplyCaption(const ControlRow&, const std::string&) {}
    // Moves `control` to `box` unless it is there already.
    static void MoveTo(widgets::Control& control, ControlRow::Box box);
    std::span<const ControlRow> rows() const { return rows_; }

    PanelHost& host_;
    widgets::Form& form_;
    engine::Engine& engine_;
    // The platform, the captions and the application folder.
    const PanelContext context_;

private:
    void AddCommon(const ControlRow& row, widgets::Control* parent);
    void AddCommand(const ControlRow& row, widgets::Control* parent);
    void AddSwitch(const ControlRow& row, widgets::Control* parent);
    void AddSlider(const ControlRow& row, widgets::Control* parent);

    std::span<const ControlRow> rows_;
    std::map<int, std::unique_ptr<widgets::Frame>> frames_;
    std::map<int, std::unique_ptr<widgets::Button>> commands_;
    std::map<int, std::unique_ptr<widgets::CheckButton>> switches_;
    std::map<int, std::unique_ptr<widgets::ScrollH>> sliders_;
};

}  // namespace tev::app

/*
 * Gives every panel its common controls and event routing. Build walks the rows in order and puts
 * frames, push buttons, switches and sliders into maps keyed by design index. It leaves other
 * kinds to the panel's AddControl. A row's frame must come earlier in the rows than the controls
 * placed in it, because the AXFrame lookup throws for an unknown index. Each control's event runs
 * inside the host's Guarded before it reaches OnCommand, OnSwitch or OnSlider. ApplyCaptions,
 * Place and Unload later walk the same rows or maps.
 */
#include "app/panels/panel.h"

#include "base/error.h"
#include "widgets/button.h"
#include "widgets/form.h"
#include "widgets/scroll_h.h"

namespace tev::app {

using widgets::CheckValue;

namespace {

template <typename Control>
Control& Find(const std::map<int, std::unique_ptr<Control>>& controls, int k, const char* name) {
    // A missing index throws; for example, C2(9) with no switch 9 throws kErrIndexOutOfRange with
    // "no C2(9)".
    const auto found = controls.find(k);
    if (found == controls.end()) {
        throw Error(kErrIndexOutOfRange, std::string("no ") + name + "(" + std::to_string(k) + ")");
    }
    return *found->second;
}

template <typename Control>
std::vector<widgets::Control*> Each(const std::map<int, std::unique_ptr<Control>>& controls) {
    // Controls come out in ascending index order, because std::map keeps its keys sorted.
    std::vector<widgets::Control*> each;
    for (const auto& [index, control] : controls) each.push_back(control.get());
    return each;
}

}  // namespace

std::string Counted(std::size_t n, const char* one, const char* many) {
    // Only 1 takes the singular noun, so 0 gives "0 frames".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// stem drops the folder and the last extension: "pic/a.pcx" gives "a", and "a.b.bmp" gives "a.b".
std::string FrameStem(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }

Panel::Panel(const PanelContext& context, std::span<const ControlRow> rows)
    : host_(context.host),
      form_(context.form),
      engine_(context.engine),
      context_(context),
      rows_(rows) {}

Panel::~Panel() = default;

void Panel::Build() {
    for (const ControlRow& row : rows_) {
        // kOnForm rows go straight onto the form; any other row needs its frame built by an
        // earlier row.
        widgets::Control* parent = row.frame == kOnForm ? nullptr : &AXFrame(row.frame);
        switch (row.kind) {
            case ControlRow::Kind::Frame:
            case ControlRow::Kind::Command:
            case ControlRow::Kind::Switch:
            case ControlRow::Kind::Slider: AddCommon(row, parent); break;
            default: AddControl(row, parent); break;
        }
    }
}

void Panel::AddCommon(const ControlRow& row, widgets::Control* parent) {
    switch (row.kind) {
        case ControlRow::Kind::Frame: {
            // Frames are made on the form itself, so the parent passed in is not used for them.
            auto f = std::make_unique<widgets::Frame>(form_);
            f->Move(row.box.x, row.box.y, row.box.w, row.box.h);
            f->SetCaption(row.caption);
            // A value of 0 (FrameRow with visible false) hides the frame from the start.
            if (row.value == 0) f->SetVisible(false);
            frames_[row.index] = std::move(f);
            break;
        }
        case ControlRow::Kind::Command: AddCommand(row, parent); break;
        case ControlRow::Kind::Switch: AddSwitch(row, parent); break;
        // Of the four kinds Build sends here, only Slider is left at this point.
        default: AddSlider(row, parent); break;
    }
}

void Panel::AddCommand(const ControlRow& row, widgets::Control* parent) {
    auto b = std::make_unique<widgets::Button>(form_, parent);
    b->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    b->SetCaption(row.caption);
    b->SetEnabled(row.value != 0);
    const int index = row.index;
    // The lambda keeps its own copy of the index, and each click runs OnCommand inside Guarded, so
    // an error ends only that click.
    b->onClick = [this, index] { host_.Guarded([this, index] { OnCommand(index); }); };
    commands_[index] = std::move(b);
}

void Panel::AddSwitch(const ControlRow& row, widgets::Control* parent) {
    auto c = std::make_unique<widgets::CheckButton>(form_, parent);
    c->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    c->SetCaption(row.caption);
    // The row's value is cast back to the CheckValue that SwitchRow stored, so a design can start
    // a switch locked, like Auto Scan's OffLocked.
    c->SetValue(static_cast<CheckValue>(row.value));
    const int index = row.index;
    // Clicks go through OptionSwitch, which filters out locked values before OnSwitch runs.
    c->onClick = [this, index] { host_.Guarded([this, index] { OptionSwitch(index); }); };
    switches_[index] = std::move(c);
}

void Panel::AddSlider(const ControlRow& row, widgets::Control* parent) {
    auto s = std::make_unique<widgets::ScrollH>(form_, parent);
    s->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    s->SetMin(0);
    s->SetMax(row.max);
    s->SetValue(row.value);
    s->SetMinC(1);
    s->SetMaxC(row.maxC);
    const int index = row.index;
    // Each change goes through SliderChange, which also pumps events after the handler.
    s->onChange = [this, index] { host_.Guarded([this, index] { SliderChange(index); }); };
    sliders_[index] = std::move(s);
}

void Panel::ApplyCaptions() {
    for (const ControlRow& row : rows_) {
        // Rows without an entry keep their design caption.
        if (row.captionEntry == kNoCaption) continue;
        // captionEntry is used directly as an index into UiText, so it must lie within the table.
        const std::string& text = context_.captions.UiText[static_cast<std::size_t>(row.captionEntry)];
        switch (row.kind) {
            case ControlRow::Kind::Frame: AXFrame(row.index).SetCaption(text); break;
            case ControlRow::Kind::Command: Command1(row.index).SetCaption(text); break;
            case ControlRow::Kind::Switch: C2(row.index).SetCaption(text); break;
            // Kinds the base does not make get their text through the panel's ApplyCaption.
            default: ApplyCaption(row, text); break;
        }
    }
}

void Panel::MoveTo(widgets::Control& control, ControlRow::Box box) {
    // Move is called only when some coordinate differs, so an unchanged layout leaves the control
    // alone.
    if (control.left() != box.x || control.top() != box.y || control.width() != box.w || control.height() != box.h) {
        control.Move(box.x, box.y, box.w, box.h);
    }
}

void Panel::Place(const WindowGrowth& growth) {
    for (const ControlRow& row : rows_) {
        if (row.kind != ControlRow::Kind::Frame) continue;
        ControlRow::Box box = row.box;
        // With growth {40, 30}, a frame at x 464 moves to x 504, one at x 2, y 296 moves to y 326,
        // and one at x 2, y 2 stays put.
        if (box.x >= kPartLeft) {
            box.x += growth.x;
        } else if (box.y >= kViewerBottom) {
            box.y += growth.y;
        }
        // Only frame rows are moved here.
        MoveTo(AXFrame(row.index), box);
    }
}

void Panel::Unload() {
    // Only frames are hidden; controls made by AddControl stay as they are unless the panel
    // overrides Unload.
    for (auto& [index, frame] : frames_) frame->SetVisible(false);
}

widgets::Frame& Panel::AXFrame(int k) const { return Find(frames_, k, "AXFrame"); }
widgets::Button& Panel::Command1(int k) const { return Find(commands_, k, "Command1"); }
widgets::CheckButton& Panel::C2(int k) const { return Find(switches_, k, "C2"); }
widgets::ScrollH& Panel::PicScr1(int k) const { return Find(sliders_, k, "PicScr1"); }

std::vector<widgets::Control*> Panel::Controls(ControlRow::Kind kind) const {
    switch (kind) {
        case ControlRow::Kind::Frame: return Each(frames_);
        case ControlRow::Kind::Command: return Each(commands_);
        case ControlRow::Kind::Switch: return Each(switches_);
        case ControlRow::Kind::Slider: return Each(sliders_);
        // Kinds that the panel makes itself have no map here, so they give an empty list.
        default: return {};
    }
}

void Panel::OptionSwitch(int k) {
    const CheckValue value = C2(k).Value();
    // Any value other than Off or On, such as the locked ones, stops here and never reaches
    // OnSwitch.
    if (value != CheckValue::Off && value != CheckValue::On) return;
    OnSwitch(k, value);
}

void Panel::SliderChange(int k) {
    OnSlider(k, PicScr1(k).Value());
    host_.DispatchEvents();
}

void Panel::PressSwitch(int k) {
    widgets::CheckButton& check = C2(k);
    const CheckValue value = check.Value();
    // A hidden or locked switch ignores the key, just as it would ignore a click.
    if (!check.Visible() || IsLocked(value)) return;
    // Toggles Off to On and anything else to Off, then takes the same route a click does.
    check.SetValue(value == CheckValue::Off ? CheckValue::On : CheckValue::Off);
    OptionSwitch(k);
}

void Panel::PressCommand(int k) {
    widgets::Button& button = Command1(k);
    if (!button.Visible() || !button.Enabled()) return;
    // Calls the click handler itself, so the key press runs inside Guarded just like a click.
    if (button.onClick) button.onClick();
}

}  // namespace tev::app

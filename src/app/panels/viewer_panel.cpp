#include "app/panels/viewer_panel.h"

#include "app/main_controls.h"
#include "app/panels/bg_color_panel.h"
#include "app/panels/play_panel.h"
#include "app/panels/screen_panel.h"
#include "base/numeric.h"
#include "engine/engine.h"
#include "model/animation_cycle.h"
#include "platform/platform.h"
#include "widgets/picture_box.h"
#include "widgets/scroll_h.h"
#include "widgets/text_box.h"

#include <algorithm>
#include <limits>

namespace tev::app {

using widgets::CheckValue;

namespace {

constexpr ControlRow kRows[] = {
    FrameRow(kFrameViewer, {2, 45, 226, kViewerBottom - 45}, "Viewer", kCaptionFrameViewer),
    SingleRow(ControlRow::Kind::Preview, kFrameViewer, {1, 13, 224, 170}),
    // Over the preview, hidden until F1 or "?".
    SingleRow(ControlRow::Kind::KeyHelp, kFrameViewer, {1, 13, 224, 170}),
    // The onion skin, a view option of the preview, in the free right part of the Viewer group's
    // title row, lined up with "Reload on change" above it. The switch is as tall as its box and
    // starts in the gap between the two groups, so it ends above the group's border line.
    SwitchRow(kSwitchOnion, kOnForm, {106, 43, 54, 14}, "Onion", kNoCaption, CheckValue::Off),
    // The collision boxes, the other view option, left of the onion skin.
    SwitchRow(kSwitchBoxes, kOnForm, {52, 43, 52, 14}, "Boxes", kNoCaption, CheckValue::Off),
    SliderRow(kSliderOnionFrames, kOnForm, {162, 44, 62, 12}, kOnionFramesMax, 2, 1),
};

// The room kept free around the fitted frames, in preview pixels.
constexpr std::int64_t kFitMargin = 4;

std::int32_t Difference(std::int64_t a, std::int64_t b) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a - b, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ViewerPanel::ViewerPanel(const PanelContext& context, ScreenPanel& screen, PlayPanel& play,
                         const BgColorPanel& bgColor, std::vector<HelpPanel::Line> keyLines)
    : Panel(context, kRows), screen_(screen), play_(play), bgColor_(bgColor), keyLines_(std::move(keyLines)) {}

ViewerPanel::~ViewerPanel() = default;

void ViewerPanel::Build() {
    Panel::Build();
    PicScr1(kSliderOnionFrames).SetMin(1);
}

void ViewerPanel::AddControl(const ControlRow& row, widgets::Control* parent) {
    if (row.kind == ControlRow::Kind::Preview) {
        AddPreview(row, parent);
    } else if (row.kind == ControlRow::Kind::KeyHelp) {
        KeyHelp_ = std::make_unique<HelpPanel>(form_, parent, keyLines_);
        KeyHelp_->Move(row.box.x, row.box.y, row.box.w, KeyHelpHeight(row.box.h));
        KeyHelp_->onClose = [this] { ShowKeyHelp(false); };
    }
}

void ViewerPanel::AddPreview(const ControlRow& row, widgets::Control* parent) {
    P1_ = std::make_unique<widgets::PictureBox>(form_, parent);
    P1_->Move(row.box.x, row.box.y, row.box.w, row.box.h);
    P1_->onMouseMove = [this](int buttons, int shift, int x, int y) {
        host_.Guarded([&] { PreviewMouseMove(buttons, shift, x, y); });
    };
    // A press on the preview takes the keys from the name field, for the window's shortcuts.
    P1_->onMouseDown = [this](int, int, int, int) {
        if (dynamic_cast<widgets::Text*>(form_.focus()) != nullptr) form_.SetFocus(nullptr);
    };
    // The wheel with Ctrl held magnifies about the pointer, a notch a step.
    P1_->onWheel = [this](int notches, int shift, int x, int y) {
        if ((shift & platform::kCtrlKey) != 0) host_.Guarded([&] { ZoomPreview(P1_->zoom() + notches, x, y); });
    };
}

int ViewerPanel::KeyHelpHeight(int previewHeight) {
    // The panel shares its height among the lines and needs at least one text height for each; it
    // reaches below the preview, over the groups there, while it is open, when the preview is lower.
    const auto lines = static_cast<int>(keyLines_.size());
    return std::max(previewHeight, lines * render::MeasureText(KeyHelp_->surface(), "Ag").height + 8);
}

void ViewerPanel::Start() {
    engine_.SetupPreview(P1_->width(), P1_->height(), bgColor_.Colour());
    engine_.SetPreviewFont(context_.platform.OpenFont(kWindowFontName, kWindowFontPoints, kJapaneseCharset));
    engine_.SetBackground(engine_.view().ScreenInfo.bgColor);
    // The timeline readout is drawn in the window's pixels over the preview, in the preview's face.
    P1_->SetFont(kWindowFontName, kWindowFontPoints, kJapaneseCharset);
    P1_->SetOverlay(kTimelineGap, kTimelineHeight, [this](render::Picture& surface, int top) {
        DrawTimeline(surface, top, P1_->width(), kTimelineHeight, timeline_, engine_.pictures().P0.textColor,
                     static_cast<render::Color>(engine_.view().ScreenInfo.bgColor) & 0x00FFFFFFu);
    });
    P1_->Show(engine_.pictures().P0);
    previewReady_ = true;
}

void ViewerPanel::Place(const WindowGrowth& growth) {
    for (const ControlRow& row : rows()) {
        ControlRow::Box box = row.box;
        box.w += growth.x;
        box.h += growth.y;
        if (row.kind == ControlRow::Kind::Frame) {
            MoveTo(AXFrame(row.index), box);
        } else if (row.kind == ControlRow::Kind::Preview) {
            MoveTo(*P1_, box);
        } else if (row.kind == ControlRow::Kind::KeyHelp) {
            box.h = KeyHelpHeight(box.h);
            MoveTo(*KeyHelp_, box);
        }
    }
    const auto& screen = engine_.view().ScreenInfo;
    if (previewReady_ && (P1_->width() != screen.width || P1_->height() != screen.height)) {
        previewSizePending_ = true;
    }
}

void ViewerPanel::ApplyPreviewSize() {
    if (!previewSizePending_) return;
    previewSizePending_ = false;
    const auto& screen = engine_.view().ScreenInfo;
    const int oldCenterX = screen.centerX;
    const int oldCenterY = screen.centerY;
    // The frames are composed at the preview's size, as tev export --size composes them.
    engine_.SetupPreview(P1_->width(), P1_->height(), screen.bgColor);
    screen_.FollowPreview(oldCenterX, oldCenterY);
    P1_->Show(engine_.pictures().P0);
}

void ViewerPanel::ShowPreviewFrame() {
    frameTick_ = context_.platform.TickCount();
    UpdateTimeline();
    P1_->Show(engine_.pictures().P0);
}

void ViewerPanel::ZoomPreview(int zoom, int x, int y) { P1_->SetZoom(zoom, x, y); }

void ViewerPanel::StepPreviewZoom(int step) {
    ZoomPreview(step == 0 ? 1 : P1_->zoom() + step, P1_->width() / 2, P1_->height() / 2);
}

void ViewerPanel::ShowKeyHelp(bool shown) {
    if (shown) KeyHelp_->Redraw();
    KeyHelp_->SetVisible(shown);
}

void ViewerPanel::PreviewMouseMove(int button, int, int x, int y) {
    const auto& view = engine_.view();
    // The offset follows the pointer in the preview picture's pixels, also while it is magnified.
    const int px = P1_->PictureX(x);
    const int py = P1_->PictureY(y);
    if (button == 0) {
        // The anchors are taken while no button is held, so a drag starts from the view as it was
        // just before the press.
        drag_.x = Difference(px, view.ViewOffsetX);
        drag_.y = Difference(py, view.ViewOffsetY);
        drag_.zoom = Difference(y, view.ViewZoom);
        drag_.angle = ToInt32(static_cast<double>(x) - static_cast<double>(view.ViewAngle), "drag anchor");
    } else if (button == platform::kLeftButton) {
        screen_.MoveView(Difference(px, drag_.x), Difference(py, drag_.y));
    } else if (button == platform::kRightButton) {
        screen_.TurnView(Difference(y, drag_.zoom), Difference(x, drag_.angle));
    }
    host_.DispatchEvents();
}

void ViewerPanel::StepBack() { GoToTick(ShownTick(engine_.model()) - 1); }

void ViewerPanel::GoToFirstTick() { GoToTick(0); }

void ViewerPanel::GoToTick(std::int64_t tick) {
    if (!engine_.model().HasCurrentAnim() || engine_.view().EngineHalted) return;
    if (engine_.view().AutoScan) {
        host_.statusLine().Show("Auto Scan is on: switch it off to step back");
        return;
    }
    if (!play_.PauseForStep() || tick < 0) return;
    engine_.ReplayTo(static_cast<std::int32_t>(std::min<std::int64_t>(tick, engine_.model().AnimFrame)));
}

void ViewerPanel::FitPreview() {
    const auto& view = engine_.view();
    const auto& model = engine_.model();
    std::int64_t ticks = 1;
    if (model.HasCurrentAnim()) {
        const model::AnimationCycle cycle = model::CycleOf(model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)]);
        ticks = std::clamp<std::int64_t>(cycle.lead + cycle.ticks, 1, kFitTicks);
    }
    render::FrameBounds bounds;
    if (view.EngineHalted || !engine_.PlayedBounds(ticks, bounds)) return;
    const std::int64_t width = view.ScreenInfo.width;
    const std::int64_t height = view.ScreenInfo.height;
    const std::int64_t needX = std::int64_t{bounds.maxX} - bounds.minX + 2 * kFitMargin;
    const std::int64_t needY = std::int64_t{bounds.maxY} - bounds.minY + 2 * kFitMargin;
    // The magnifier, the view's only zoom that leaves written frames alone, as far as they fit.
    int zoom = 1;
    while (zoom < widgets::PictureBox::kMaxZoom && needX * (zoom + 1) <= width && needY * (zoom + 1) <= height) ++zoom;
    // The frames' centre goes to the preview's centre: a point x of the character shows at the
    // preview's x + ViewOffsetX.
    screen_.MoveView(width / 2 - (std::int64_t{bounds.minX} + bounds.maxX) / 2,
                     height / 2 - (std::int64_t{bounds.minY} + bounds.maxY) / 2);
    ZoomPreview(1, P1_->width() / 2, P1_->height() / 2);
    ZoomPreview(zoom, P1_->width() / 2, P1_->height() / 2);
    const std::string what = model.HasCurrentAnim() ? std::to_string(ticks) + " ticks" : "the pose";
    host_.statusLine().Show(needX > width || needY > height
                                ? "Fit: " + what + " centred; larger than the preview"
                                : "Fit: " + what + " in view at " + std::to_string(zoom) + "x");
}

void ViewerPanel::UpdateTimeline() {
    const auto& model = engine_.model();
    // Before a character is loaded there is nothing to tell.
    if (model.PartCount < 1) {
        timeline_ = TimelineReadout();
        return;
    }
    const model::AnimationCycle cycle = model.HasCurrentAnim()
                                            ? model::CycleOf(model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)])
                                            : model::AnimationCycle();
    timeline_ = ReadTimeline(model, engine_.animation().scanState, cycle, hoveredPart ? hoveredPart() : 0);
}

void ViewerPanel::OnSwitch(int k, CheckValue value) {
    const bool on = value == CheckValue::On;
    if (k == kSwitchOnion) {
        engine_.SetOnionFrames(on ? PicScr1(kSliderOnionFrames).Value() : 0);
        host_.statusLine().Show(on ? OnionStatus() : "onion skin off");
    } else if (k == kSwitchBoxes) {
        engine_.SetShowBoxes(on);
        host_.statusLine().Show(on ? BoxesStatus() : "collision boxes off");
    }
}

void ViewerPanel::OnSlider(int k, std::int32_t value) {
    if (k != kSliderOnionFrames) return;
    if (C2(kSwitchOnion).Value() == CheckValue::On) engine_.SetOnionFrames(value);
    host_.statusLine().Show(OnionStatus());
}

std::string ViewerPanel::BoxesStatus() const {
    const engine::CharacterBuild& build = engine_.build();
    return "collision boxes: hurt blue, attack red" +
           (build.FromFile() ? " (" + build.shown() + ")" : std::string(" (automatic: no build file)"));
}

std::string ViewerPanel::OnionStatus() const {
    const std::int32_t each = PicScr1(kSliderOnionFrames).Value();
    const bool on = C2(kSwitchOnion).Value() == CheckValue::On;
    return std::string(on ? "onion skin: " : "onion skin (off): ") +
           Counted(static_cast<std::size_t>(each), "frame", "frames") + " before and after (earlier blue, later orange)";
}

}  // namespace tev::app

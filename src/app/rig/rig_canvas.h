#pragma once

#include "app/rig/rig_geometry.h"
#include "formats/bmp_reader.h"
#include "render/picture.h"
#include "widgets/form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tev::app::rig {

// The part image of the rig window, magnified 1x to kMaxZoom and scrolled, drawn straight from the
// indexed image through its colour table, with the selected part's rectangle and pivot over it and
// the hovered part's rectangle. A left press on the selected part's pivot, edge, corner or inside
// drags it; elsewhere it selects the part under the pointer. The wheel scrolls (Shift: sideways),
// with Ctrl it zooms about the pointer; the right or middle button drags the image around.
class RigCanvas : public widgets::Control {
public:
    static constexpr int kMaxZoom = 8;
    static constexpr int kStartZoom = 2;

    explicit RigCanvas(widgets::Form& form, Control* parent = nullptr);

    // Shows `image` (null: none), which must stay alive and unchanged while shown.
    void SetImage(const formats::IndexedImage* image);
    // The parts' values (part p at p - 1) and the selected part (0: none), drawn at once.
    void SetRigs(std::vector<model::PartRig> rigs, std::int32_t selected);
    const std::vector<model::PartRig>& rigs() const { return rigs_; }
    std::int32_t selected() const { return selected_; }
    std::int32_t hovered() const { return hovered_; }

    const View& view() const { return view_; }
    // Zooms to `zoom` (clamped to 1..kMaxZoom) keeping the image pixel under the view point (x, y)
    // where it is, as far as the image reaches.
    void ZoomAt(int zoom, int x, int y);
    // Scrolls by (dx, dy) image pixels, kept where the image fills the view as far as it can.
    void ScrollBy(std::int64_t dx, std::int64_t dy);
    // Scrolls the least it takes to show the part's whole rectangle (centred along an axis where it
    // was not shown whole), as far as the image allows.
    void ScrollIntoView(const model::PartRig& rig);
    bool dragging() const { return grip_ != Grip::None; }

    // A part was clicked (not the selected one's grips); the part under the pointer changed; a drag
    // began, moved (with the part and its new values) and ended.
    std::function<void(std::int32_t)> onSelect;
    std::function<void(std::int32_t)> onHover;
    std::function<void()> onDragBegin;
    std::function<void(std::int32_t, const model::PartRig&)> onDrag;
    std::function<void()> onDragEnd;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;
    void WheelAt(std::int32_t wheelParam, int shift, int x, int y) override;
    bool CanFocus() const override { return true; }

protected:
    void Resized() override;
    void Paint() override;
    void LeaveTick() override;

private:
    void ClampOrigin();
    void Hover(int x, int y);
    void DrawOutline(const model::PartRig& rig, render::Color colour);
    void DrawPivot(const model::PartRig& rig, render::Color colour);

    const formats::IndexedImage* image_ = nullptr;
    std::array<render::Color, 256> colours_{};
    std::vector<model::PartRig> rigs_;
    std::int32_t selected_ = 0;
    std::int32_t hovered_ = 0;
    View view_{kStartZoom, 0, 0};
    // The drag in progress: what it holds, where it began and the values it began with.
    Grip grip_ = Grip::None;
    int dragX_ = 0;
    int dragY_ = 0;
    model::PartRig dragStart_;
    // The pan in progress with the right or middle button: the view point it last moved from.
    bool panning_ = false;
    int panX_ = 0;
    int panY_ = 0;
    // The visible block of the image at one pixel each, which the paint magnifies onto the surface.
    render::Picture block_;
};

}  // namespace tev::app::rig

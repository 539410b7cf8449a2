#pragma once

#include "widgets/form.h"

#include <functional>
#include <vector>

namespace tev::widgets {

// A plain picture on a window (the preview and the part image of the main window): it shows what
// is copied into it and reports the pointer in its own coordinates.
//
// The box can magnify what it shows (1x to kMaxZoom): every pixel of the picture becomes a square of
// zoom x zoom logical pixels, and the box shows the part of the picture from its origin on.
class PictureBox : public Control {
public:
    static constexpr int kMaxZoom = 8;

    explicit PictureBox(Form& form, Control* parent = nullptr) : Control(form, parent) {}

    // Copies the picture (an unscaled one) in at (0, 0), pixel for pixel or magnified, clipped to the
    // box, and shows it at the next presentation. The part outside the copied picture keeps its former pixels. Only the
    // areas whose pixels changed are copied and presented again.
    void Show(const render::Picture& picture);

    // Magnifies by `zoom` (clamped to 1..kMaxZoom), keeping the picture's pixel under the box's
    // point (x, y) where it is, as far as the picture reaches; shows the last picture again.
    void SetZoom(int zoom, int x, int y);
    int zoom() const { return zoom_; }
    // The picture's pixel shown at the box's top-left corner.
    int originX() const { return originX_; }
    int originY() const { return originY_; }
    // The pixel of the picture shown at the box's point (x, y), which may lie outside the picture.
    int PictureX(int x) const;
    int PictureY(int y) const;

    // Something drawn over the picture in the box's own logical pixels (neither magnified nor part of
    // the picture): `paint` draws into the surface within the band of `bandHeight` rows that ends
    // `bottomGap` rows above the box's bottom edge, whose top row it is given. The band shows the
    // picture again before each paint, which follows every Show, zoom change and resize. A null
    // `paint` removes it.
    using OverlayPaint = std::function<void(render::Picture& surface, int top)>;
    void SetOverlay(int bottomGap, int bandHeight, OverlayPaint paint);

    // Pointer events in box coordinates: buttons (or the button), shift, x, y.
    std::function<void(int, int, int, int)> onMouseDown;
    std::function<void(int, int, int, int)> onMouseMove;
    std::function<void(int, int, int, int)> onMouseUp;
    // The wheel: notches (positive away from the user), shift, and the pointer in box coordinates.
    std::function<void(int, int, int, int)> onWheel;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;
    void WheelAt(std::int32_t wheelParam, int shift, int x, int y) override;

protected:
    void Resized() override;
    void Paint() override {}

private:
    // Whether the surface holds the picture pixel for pixel, which Show compares against.
    bool Direct() const { return zoom_ == 1 && surface().scale() == 1 && originX_ == 0 && originY_ == 0; }
    // Keeps the origin where the box shows no area beyond the picture's right and bottom edges that
    // the picture could fill.
    void ClampOrigin();
    // Draws the picture's block (x, y, w, h) where the box shows it and, with `mark`, marks it for
    // presentation.
    void DrawBlock(int x, int y, int w, int h, bool mark = true);
    // The overlay's band: its first row and the row after its last, in box coordinates.
    int OverlayTop() const;
    int OverlayBottom() const;
    // Shows the picture in the overlay's band again, where the overlay was painted.
    void RestoreOverlayBand();
    void PaintOverlay();
    // Show's steps: sizes the copy of the last picture to a picture of another size, and, once the
    // picture is shown over [0, w) x [0, h), keeps where it was drawn for the next comparison.
    void MatchShownSize(const render::Picture& picture, bool direct);
    void RememberDrawnSpans(const render::Picture& picture, bool direct, int w, int h);

    int zoom_ = 1;
    int originX_ = 0;
    int originY_ = 0;
    // The last picture shown, as far as it was copied in: what a change of zoom shows again and what
    // a magnified box compares new pictures against.
    render::Picture shown_;
    // Where the picture last shown was drawn on its blank colour, when it knew, and the columns and
    // comparison it was shown with.
    bool shownSpansKnown_ = false;
    bool spansDirect_ = false;
    int spansWidth_ = 0;
    render::Color shownBlank_ = 0;
    std::vector<render::Picture::DrawnSpan> shownSpans_;
    OverlayPaint overlay_;
    int overlayGap_ = 0;
    int overlayHeight_ = 0;
    bool overlayPainted_ = false;
    // The band's pixels in memory as last presented, so that an overlay that changed nothing
    // presents nothing.
    std::vector<render::Color> overlayShown_;
};

}  // namespace tev::widgets

/*
 * Shows an indexed image through a 256-entry colour table, built once per image, and keeps a list
 * of part marks over it, at most one per part. SetImage clears the marks and resizes the pane, and
 * the resize reaches Resized, which draws the covered block of the image and then every mark in
 * list order. DrawMark strokes one mark at once and presents only the pixels it touched.
 */
#include "app/part_image_pane.h"

#include "render/part_image.h"

#include <algorithm>

namespace tev::app {

void PartImagePane::SetImage(const formats::IndexedImage* image, int maxWidth, int maxHeight) {
    image_ = image;
    marks_.clear();
    // The table is rebuilt only for a real image; with null the old table stays, but Resized then
    // draws no image and never reads it.
    if (image_ != nullptr) colours_ = render::IndexedColours(*image_, 0, 0, 0, 0, -1);
    // Negative limits count as 0, and the pane never outgrows the image: a 640-wide image with
    // maxWidth 300 gives 300, with 900 gives 640. Without an image the pane is 0 x 0.
    const int w = image_ != nullptr ? std::min(image_->width, std::max(maxWidth, 0)) : 0;
    const int h = image_ != nullptr ? std::min(image_->height, std::max(maxHeight, 0)) : 0;
    // Move makes the surface anew and redraws it through Resized.
    Move(left(), top(), w, h);
}

void PartImagePane::Resized() {
    if (image_ != nullptr) {
        const render::IndexedSource source{image_->width, image_->height, image_->indices.data(), &colours_};
        render::DrawIndexedBlock(drawingSurface(), 0, 0, source, 0, 0, width(), height());
    }
    // Later marks are drawn over earlier ones, so list order decides which colour wins where marks
    // overlap.
    for (const Mark& mark : marks_) Stroke(mark);
}

void PartImagePane::Stroke(const Mark& mark) {
    render::Picture& surface = drawingSurface();
    const auto& r = mark.outline;
    render::DrawRectangle(surface, r[0], r[1], r[2], r[3], mark.colour);
    render::DrawLine(surface, mark.across[0], mark.across[1], mark.across[2], mark.across[3], mark.colour);
    render::DrawLine(surface, mark.down[0], mark.down[1], mark.down[2], mark.down[3], mark.colour);
}

void PartImagePane::DrawMark(const Mark& mark) {
    // Dropping the part's earlier mark before appending keeps one mark per part and moves it to
    // the end, where a redraw draws it last.
    marks_.erase(std::remove_if(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.part == mark.part; }),
                 marks_.end());
    marks_.push_back(mark);
    Stroke(mark);
    // The strokes' bounding box, clipped to the pane, is presented again.
    std::int64_t x0 = mark.outline[0];
    std::int64_t y0 = mark.outline[1];
    std::int64_t x1 = mark.outline[0];
    std::int64_t y1 = mark.outline[1];
    for (const auto* points : {&mark.outline, &mark.across, &mark.down}) {
        // Each array holds two points, (x, y) at 0 and 1 and at 2 and 3.
        for (std::size_t i = 0; i < 4; i += 2) {
            x0 = std::min<std::int64_t>(x0, (*points)[i]);
            x1 = std::max<std::int64_t>(x1, (*points)[i]);
            y0 = std::min<std::int64_t>(y0, (*points)[i + 1]);
            y1 = std::max<std::int64_t>(y1, (*points)[i + 1]);
        }
    }
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    // Clipped to the last pixel: in a pane 300 wide, x1 = 500 becomes 299.
    x1 = std::min<std::int64_t>(x1, std::int64_t{width()} - 1);
    y1 = std::min<std::int64_t>(y1, std::int64_t{height()} - 1);
    // A mark wholly outside the pane touches nothing visible.
    if (x1 < x0 || y1 < y0) return;
    // The bounds are inclusive: x0 = 10 and x1 = 12 present 3 pixels.
    InvalidateArea(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0 + 1),
                   static_cast<int>(y1 - y0 + 1));
}

void PartImagePane::MouseMove(int buttons, int shift, int x, int y) {
    // Forwarded only when a handler is set; otherwise the move is dropped.
    if (onMouseMove) onMouseMove(buttons, shift, x, y);
}

}  // namespace tev::app

#include "widgets/picture_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tev::widgets {

namespace {

// Unchanged rows between two changed ones that still join them into one band.
constexpr int kBandGap = 8;

// The columns of both spans (an empty span adds none).
render::Picture::DrawnSpan Union(render::Picture::DrawnSpan a, render::Picture::DrawnSpan b) {
    if (a.left >= a.right) return b;
    if (b.left >= b.right) return a;
    return {std::min(a.left, b.left), std::max(a.right, b.right)};
}

int FloorDiv(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

}  // namespace

int PictureBox::PictureX(int x) const { return originX_ + FloorDiv(x, zoom_); }

int PictureBox::PictureY(int y) const { return originY_ + FloorDiv(y, zoom_); }

void PictureBox::ClampOrigin() {
    const int columns = (width() + zoom_ - 1) / zoom_;
    const int rows = (height() + zoom_ - 1) / zoom_;
    originX_ = std::clamp(originX_, 0, std::max(shown_.width() - columns, 0));
    originY_ = std::clamp(originY_, 0, std::max(shown_.height() - rows, 0));
}

void PictureBox::DrawBlock(int x, int y, int w, int h, bool mark) {
    const int z = zoom_;
    const long long left = (static_cast<long long>(x) - originX_) * z;
    const long long top = (static_cast<long long>(y) - originY_) * z;
    if (left >= width() || top >= height() || left + static_cast<long long>(w) * z <= 0 ||
        top + static_cast<long long>(h) * z <= 0) {
        return;
    }
    render::StretchBlt(drawingSurface(), static_cast<int>(left), static_cast<int>(top), w * z, h * z, shown_, x, y, w,
                       h);
    if (mark) InvalidateArea(static_cast<int>(left), static_cast<int>(top), w * z, h * z);
}

void PictureBox::Resized() {
    shownSpansKnown_ = false;
    overlayPainted_ = false;
    overlayShown_.clear();
    // A new surface holds nothing of the picture yet.
    ClampOrigin();
    if (shown_.empty()) return;
    const int columns = std::min((width() + zoom_ - 1) / zoom_, shown_.width() - originX_);
    const int rows = std::min((height() + zoom_ - 1) / zoom_, shown_.height() - originY_);
    DrawBlock(originX_, originY_, columns, rows);
    PaintOverlay();
}

void PictureBox::SetOverlay(int bottomGap, int bandHeight, OverlayPaint paint) {
    if (overlayPainted_) {
        RestoreOverlayBand();
        InvalidateArea(0, OverlayTop(), width(), OverlayBottom() - OverlayTop());
    }
    overlayShown_.clear();
    overlayGap_ = std::max(bottomGap, 0);
    overlayHeight_ = std::max(bandHeight, 0);
    overlay_ = std::move(paint);
    PaintOverlay();
}

int PictureBox::OverlayTop() const { return std::max(height() - overlayGap_ - overlayHeight_, 0); }

int PictureBox::OverlayBottom() const { return std::max(height() - overlayGap_, 0); }

void PictureBox::RestoreOverlayBand() {
    if (!overlayPainted_) return;
    overlayPainted_ = false;
    const int top = OverlayTop();
    const int bottom = OverlayBottom();
    // The picture's rows and columns under the band, as far as the picture reaches.
    const int fromY = std::max(PictureY(top), 0);
    const int toY = std::min(PictureY(bottom - 1) + 1, shown_.height());
    const int fromX = std::max(originX_, 0);
    const int toX = std::min(PictureX(width() - 1) + 1, shown_.width());
    // Unmarked: the paint that follows presents the band when it differs from what was presented.
    if (toY > fromY && toX > fromX) DrawBlock(fromX, fromY, toX - fromX, toY - fromY, false);
}

void PictureBox::PaintOverlay() {
    if (!overlay_ || shown_.empty() || OverlayBottom() <= OverlayTop()) return;
    const int top = OverlayTop();
    const int bottom = OverlayBottom();
    overlay_(drawingSurface(), top);
    overlayPainted_ = true;
    const render::Picture& s = surface();
    const auto from = s.Row(top * s.scale());
    const auto to = s.Row(bottom * s.scale() - 1) + s.pixelWidth();
    if (overlayShown_.size() == static_cast<std::size_t>(to - from) && std::equal(from, to, overlayShown_.begin())) return;
    overlayShown_.assign(from, to);
    InvalidateArea(0, top, width(), bottom - top);
}

void PictureBox::SetZoom(int zoom, int x, int y) {
    zoom = std::clamp(zoom, 1, kMaxZoom);
    if (zoom == zoom_) return;
    // The picture's point under (x, y), in fractions of a pixel, stays under it.
    const double px = originX_ + static_cast<double>(x) / zoom_;
    const double py = originY_ + static_cast<double>(y) / zoom_;
    zoom_ = zoom;
    originX_ = static_cast<int>(std::lround(px - static_cast<double>(x) / zoom_));
    originY_ = static_cast<int>(std::lround(py - static_cast<double>(y) / zoom_));
    Resized();
}

void PictureBox::MatchShownSize(const render::Picture& picture, bool direct) {
    if (shown_.width() == picture.width() && shown_.height() == picture.height()) return;
    // A box that compares against its surface keeps the picture as it is; a magnified one starts
    // from its inverse, which differs from it in every pixel.
    shown_ = picture;
    if (!direct) {
        render::FillBox(shown_, 0, 0, shown_.width(), shown_.height(), 0xFFFFFFu);
        render::BitBlt(shown_, 0, 0, shown_.width(), shown_.height(), picture, 0, 0, render::RasterOp::SrcInvert);
    }
    ClampOrigin();
}

void PictureBox::RememberDrawnSpans(const render::Picture& picture, bool direct, int w, int h) {
    shownSpansKnown_ = picture.DrawnKnown() && picture.scale() == 1;
    spansDirect_ = direct;
    spansWidth_ = w;
    if (shownSpansKnown_) {
        shownBlank_ = picture.Blank();
        shownSpans_.resize(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) shownSpans_[static_cast<std::size_t>(y)] = picture.DrawnRow(y);
    }
}

void PictureBox::Show(const render::Picture& picture) {
    // Only what differs from the pixels shown is copied and marked for presentation: bands of
    // changed rows, each with the span of columns that changed in it. Most frames of a preview
    // change a few small areas. A box that shows the picture pixel for pixel compares against its
    // own surface; a magnified one against the last picture.
    const bool direct = Direct();
    // The surface shows the last picture everywhere before it is compared with the new one.
    RestoreOverlayBand();
    MatchShownSize(picture, direct);
    const int w = direct ? std::min(picture.width(), width()) : picture.width();
    const int h = direct ? std::min(picture.height(), height()) : picture.height();
    if (w <= 0 || h <= 0) {
        PaintOverlay();
        return;
    }
    // When both this picture and the one shown before know where they were drawn on the same blank
    // colour, a row can only differ inside the two drawn spans; rows drawn in neither are skipped.
    const bool spansKnown = picture.DrawnKnown() && shownSpansKnown_ && picture.Blank() == shownBlank_ &&
                            spansDirect_ == direct && spansWidth_ == w && static_cast<int>(shownSpans_.size()) == h;
    const render::Picture& shown = direct ? surface() : shown_;
    int top = -1;
    int last = -1;
    int left = 0;
    int right = 0;
    const auto flush = [&] {
        CopyBits(shown_, left, top, right - left, last + 1 - top, picture, left, top);
        if (direct) {
            CopyBits(drawingSurface(), left, top, right - left, last + 1 - top, picture, left, top);
            InvalidateArea(left, top, right - left, last + 1 - top);
        } else {
            DrawBlock(left, top, right - left, last + 1 - top);
        }
        top = -1;
    };
    for (int y = 0; y < h; ++y) {
        int from = 0;
        int to = w;
        if (spansKnown) {
            const render::Picture::DrawnSpan drawn = Union(picture.DrawnRow(y), shownSpans_[static_cast<std::size_t>(y)]);
            from = std::max(0, drawn.left);
            to = std::min(w, drawn.right);
            if (from >= to) continue;
        }
        const render::Color* in = picture.Row(y);
        const render::Color* now = shown.Row(y);
        if (std::memcmp(in + from, now + from, static_cast<std::size_t>(to - from) * sizeof(render::Color)) == 0) {
            continue;
        }
        int l = from;
        while (in[l] == now[l]) ++l;
        int r = to;
        while (in[r - 1] == now[r - 1]) --r;
        if (top >= 0 && y - last > kBandGap) flush();
        if (top < 0) {
            top = y;
            left = l;
            right = r;
        } else {
            left = std::min(left, l);
            right = std::max(right, r);
        }
        last = y;
    }
    if (top >= 0) flush();
    PaintOverlay();
    // What the box compares against now holds the picture's pixels over [0, w) x [0, h).
    RememberDrawnSpans(picture, direct, w, h);
}

void PictureBox::MouseMove(int buttons, int shift, int x, int y) {
    if (onMouseMove) onMouseMove(buttons, shift, x, y);
}

void PictureBox::MouseDown(int button, int shift, int x, int y) {
    if (onMouseDown) onMouseDown(button, shift, x, y);
}

void PictureBox::MouseUp(int button, int shift, int x, int y) {
    if (onMouseUp) onMouseUp(button, shift, x, y);
}

void PictureBox::WheelAt(std::int32_t wheelParam, int shift, int x, int y) {
    const int notches = WheelNotches(wheelParam);
    if (onWheel && notches != 0) onWheel(notches, shift, x, y);
}

}  // namespace tev::widgets

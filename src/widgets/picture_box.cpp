#include "widgets/picture_box.h"

#include <algorithm>
#include <cstring>

namespace tev::widgets {

namespace {

// Unchanged rows between two changed ones that still join them into one band.
constexpr int kBandGap = 8;

}  // namespace

void PictureBox::Show(const render::Picture& picture) {
    // Only what differs from the box's pixels is copied and marked for presentation: bands of
    // changed rows, each with the span of columns that changed in it. Most frames of a preview
    // change a few small areas.
    const int w = std::min(picture.width(), width());
    const int h = std::min(picture.height(), height());
    if (w <= 0 || h <= 0) return;
    // When both this picture and the one shown before know where they were drawn on the same blank
    // colour, a row can only differ inside the two drawn spans; rows drawn in neither are skipped.
    const bool spansKnown = picture.DrawnKnown() && shownSpansKnown_ && picture.Blank() == shownBlank_ &&
                            static_cast<int>(shownSpans_.size()) == h;
    const render::Picture& shown = surface();
    int top = -1;
    int last = -1;
    int left = 0;
    int right = 0;
    const auto flush = [&] {
        CopyBits(drawingSurface(), left, top, right - left, last + 1 - top, picture, left, top);
        InvalidateArea(left, top, right - left, last + 1 - top);
        top = -1;
    };
    for (int y = 0; y < h; ++y) {
        int from = 0;
        int to = w;
        if (spansKnown) {
            const render::Picture::DrawnSpan now = picture.DrawnRow(y);
            const render::Picture::DrawnSpan before = shownSpans_[static_cast<std::size_t>(y)];
            const bool hasNow = now.left < now.right;
            const bool hasBefore = before.left < before.right;
            if (!hasNow && !hasBefore) continue;
            from = std::max(0, hasNow && hasBefore ? std::min(now.left, before.left) : (hasNow ? now.left : before.left));
            to = std::min(w, hasNow && hasBefore ? std::max(now.right, before.right) : (hasNow ? now.right : before.right));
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
    // The box now holds the picture's pixels over [0, w) x [0, h); what it knows of them is kept
    // only when that is the whole box.
    shownSpansKnown_ = picture.DrawnKnown() && w == width() && h == height();
    if (shownSpansKnown_) {
        shownBlank_ = picture.Blank();
        shownSpans_.resize(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) shownSpans_[static_cast<std::size_t>(y)] = picture.DrawnRow(y);
    }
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

}  // namespace tev::widgets

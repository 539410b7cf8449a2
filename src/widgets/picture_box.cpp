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
        const render::Color* in = picture.Row(y);
        const render::Color* now = shown.Row(y);
        if (std::memcmp(in, now, static_cast<std::size_t>(w) * sizeof(render::Color)) == 0) continue;
        int l = 0;
        while (in[l] == now[l]) ++l;
        int r = w;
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

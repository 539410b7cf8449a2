#include "widgets/picture_box.h"

namespace tev::widgets {

void PictureBox::Show(const render::Picture& picture) {
    CopyBits(drawingSurface(), 0, 0, picture.width(), picture.height(), picture, 0, 0);
    form().Invalidate();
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

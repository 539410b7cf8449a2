#pragma once

#include "widgets/form.h"

#include <functional>
#include <vector>

namespace tev::widgets {

// A plain picture on a window (the preview and the part image of the main window): it shows what
// is copied into it and reports the pointer in its own coordinates.
class PictureBox : public Control {
public:
    explicit PictureBox(Form& form, Control* parent = nullptr) : Control(form, parent) {}

    // Copies the picture in at (0, 0), unscaled, clipped to the box, and shows it at the next
    // presentation. The part outside the copied picture keeps its former pixels. Only the areas
    // whose pixels changed are copied and presented again.
    void Show(const render::Picture& picture);

    // Pointer events in box coordinates: buttons (or the button), shift, x, y.
    std::function<void(int, int, int, int)> onMouseDown;
    std::function<void(int, int, int, int)> onMouseMove;
    std::function<void(int, int, int, int)> onMouseUp;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;

protected:
    void Resized() override { shownSpansKnown_ = false; }
    void Paint() override {}

private:
    // Where the picture last shown was drawn on its blank colour, when it knew and covered the box.
    bool shownSpansKnown_ = false;
    render::Color shownBlank_ = 0;
    std::vector<render::Picture::DrawnSpan> shownSpans_;
};

}  // namespace tev::widgets

#pragma once

#include "formats/bmp_reader.h"
#include "render/raster.h"
#include "widgets/form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tev::app {

// Pic_Ori: the part image seen through its own colour table, with the parts' marks over it. It draws
// straight from the indexed image, so that the window keeps no 32-bit copy of a large image: the
// pane stands for the whole image in the window's layout (ExtentWidth x ExtentHeight) but is only as
// large as the window can show of it, and draws the block of the image it covers.
class PartImagePane : public widgets::Control {
public:
    // A part's mark in image coordinates: the outline of a rectangle (corners included) and the two
    // strokes of a cross, each from (x1, y1) to (x2, y2) as DrawLine draws them.
    struct Mark {
        int part = 0;
        render::Color colour = 0;
        std::array<int, 4> outline{};
        std::array<int, 4> across{};
        std::array<int, 4> down{};
    };

    explicit PartImagePane(widgets::Form& form, Control* parent = nullptr) : Control(form, parent) {}

    // Shows `image` (null: none), which must stay alive and unchanged while shown, at most
    // `maxWidth` x `maxHeight` of it from its top-left corner. The marks go.
    void SetImage(const formats::IndexedImage* image, int maxWidth, int maxHeight);
    // The size the pane stands for: the image's, or the pane's own without one.
    int ExtentWidth() const { return image_ != nullptr ? image_->width : width(); }
    int ExtentHeight() const { return image_ != nullptr ? image_->height : height(); }

    // Draws a part's mark over the image and every earlier mark; it replaces the part's earlier mark
    // in the order a redraw follows, which leaves every pixel as the marks drawn one after another do.
    void DrawMark(const Mark& mark);
    const std::vector<Mark>& marks() const { return marks_; }

    // Pointer moves in pane (image) coordinates: buttons, shift, x, y.
    std::function<void(int, int, int, int)> onMouseMove;
    void MouseMove(int buttons, int shift, int x, int y) override;

protected:
    // A new surface: the image block and the marks drawn again.
    void Resized() override;
    void Paint() override {}

private:
    void Stroke(const Mark& mark);

    const formats::IndexedImage* image_ = nullptr;
    std::array<render::Color, 256> colours_{};
    std::vector<Mark> marks_;
};

}  // namespace tev::app

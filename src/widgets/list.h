#pragma once

#include "widgets/row_list.h"

#include <functional>
#include <string>
#include <vector>

namespace tev::widgets {

// The owner-drawn list box. Items occupy 0 to N - 1 and an empty spare slot always follows them.
class List : public RowList {
public:
    struct Item {
        std::string text;
        ColorValue foreColor = -1;
        ColorValue backColor1 = -1;
        ColorValue backColor2 = -1;
        std::int32_t flag = 0;
    };

    explicit List(Form& form, Control* parent = nullptr);

    // Left-out colours are -1 (the default look) and the flag 0. Only while enabled.
    void AddItem(std::string text, ColorValue foreColor = -1, ColorValue backColor1 = -1,
                 ColorValue backColor2 = -1, std::int32_t flag = 0);
    // Drops the last item; its slot becomes the spare slot. Only while enabled.
    void RemoveItem();
    void Clear();

    // The text of slot `index` (the spare slot gives ""), "" outside the slots.
    std::string ListText(int index) const;
    int ListIndex() const { return m_.selected; }
    int ListMax() const { return static_cast<int>(items_.size()) - 2; }
    const std::vector<Item>& items() const { return items_; }

    // Raised when a release or a key chooses a row; read ListIndex.
    std::function<void()> onSelect;

    void KeyDown(int key, int shift, bool repeat) override;

protected:
    int LastIndex() const override { return ListMax(); }
    std::string RowText(int row) const override { return ListText(row); }
    void RowReleased(int row) override;
    void PaintRows(render::Picture& work) override;

private:
    void DrawRow(render::Picture& work, int row, ColorValue textColor, ColorValue tone1, ColorValue tone2,
                 int mode);

    std::vector<Item> items_;
};

}  // namespace tev::widgets

/*
 * Checks OptionButtons, three options laid side by side, through pointer events: which option a
 * click chooses, when onChange fires, the hover and pressed looks, and locking. The fixture
 * records each onChange argument in changes. At and Centre read the drawn surface, so tests can
 * compare mark colours with system colours.
 */
#include "widgets/option_buttons.h"

#include "platform/system_colors.h"
#include "widget_test_support.h"

#include <vector>

namespace tev::widgets {
namespace {

using namespace platform::syscolor;

// Three options at (0, 0) in 132 x 16 pixels: each 44 wide, its mark at x + 1 to x + 13, rows 1 to 13.
class OptionButtonsTest : public testing::WidgetTest {
protected:
    OptionButtonsTest() {
        options.Move(0, 0, 132, 16);
        options.SetOptions({"BMP", "PCX", "PNG"});
        options.onChange = [this](int option) { changes.push_back(option); };
    }
    ColorValue At(int x, int y) { return static_cast<ColorValue>(render::GetPixel(options.surface(), x, y)); }
    // The centre of an option's mark, where the chosen one has its dot.
    ColorValue Centre(int option) { return At(option * 44 + 7, 7); }
    OptionButtons options{form};
    std::vector<int> changes;
};

// A choice needs the press and the release on the same option. x = 95 is 7 pixels into the third
// share (88 to 131), and x = 87 is the last column of the second (44 to 87). Choosing the option
// already chosen, releasing on another option or releasing outside changes nothing and raises no
// onChange.
TEST_F(OptionButtonsTest, AClickChoosesTheOptionWhoseShareItHits) {
    const struct {
        const char* what;
        int pressX, releaseX;
        int chosen;
        std::vector<int> changes;
    } cases[] = {
        {"on the third mark", 95, 95, 2, {2}},
        {"on the first caption", 25, 25, 0, {0}},
        {"the chosen one again", 25, 25, 0, {}},
        {"at the right end of the second", 87, 87, 1, {1}},
        {"released on another option", 100, 30, 1, {}},
        {"released outside", 100, 300, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changes.clear();
        MoveTo(c.pressX, 8);
        Press(c.pressX, 8);
        MoveTo(c.releaseX, 8, platform::kLeftButton);
        Release(c.releaseX, 8);
        EXPECT_EQ(options.Chosen(), c.chosen);
        EXPECT_EQ(changes, c.changes);
    }
    // The last case released outside, so no option stays hot and the look returns to Normal.
    EXPECT_EQ(options.HotOption(), -1) << "released outside";
    EXPECT_EQ(options.look(), Look::Normal);
}

// A hovered, unchosen option's centre shows the window colour; an unhovered one shows a 75 blend
// of window and button face. Dragging out while pressed turns the look to PressedOutside. 60 ms
// after the pointer leaves, the hover is cleared.
TEST_F(OptionButtonsTest, TheHoverFollowsThePointerAndEndsWhenItLeaves) {
    MoveTo(60, 8);
    EXPECT_EQ(options.HotOption(), 1);
    EXPECT_EQ(Centre(1), TranslateColor(SysColor(kWindow)));  // the lit face
    EXPECT_EQ(Centre(2), BlendColor(SysColor(kWindow), SysColor(kButtonFace), 75));
    Press(60, 8);
    EXPECT_EQ(options.look(), Look::Pressed);
    MoveTo(200, 8, platform::kLeftButton);
    EXPECT_EQ(options.look(), Look::PressedOutside);
    Release(200, 8);
    MoveTo(100, 8);
    EXPECT_EQ(options.HotOption(), 2);
    MoveTo(300, 200);
    Wait(60);
    EXPECT_EQ(options.HotOption(), -1);
    EXPECT_EQ(Centre(2), BlendColor(SysColor(kWindow), SysColor(kButtonFace), 75));
}

// Locking the chosen option greys its dot to the shadow colour and draws its ring with face
// inside. A locked option ignores clicks and is never hot, while the others can still be chosen.
// Unlocking restores it, so changes reads 1, 0, 1.
TEST_F(OptionButtonsTest, ALockedOptionIgnoresThePointerAndStaysChosenGreyed) {
    EXPECT_EQ(Centre(0), TranslateColor(SysColor(kButtonText)));  // the dot of the first, chosen at start
    Click(60, 8);
    options.SetLocked(1, true);
    EXPECT_EQ(Centre(1), TranslateColor(SysColor(kButtonShadow)));
    EXPECT_EQ(At(44 + 7, 2), TranslateColor(SysColor(kButtonFace)));  // no face inside a locked ring
    EXPECT_EQ(At(44 + 7, 1), TranslateColor(SysColor(kButtonShadow)));
    Click(25, 8);
    Click(60, 8);  // locked: nothing
    EXPECT_EQ(options.Chosen(), 0);
    EXPECT_EQ(options.HotOption(), -1);
    options.SetLocked(1, false);
    Click(60, 8);
    EXPECT_EQ(options.Chosen(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Centre(0), BlendColor(SysColor(kWindow), SysColor(kButtonFace), 75));
}

}  // namespace
}  // namespace tev::widgets

/*
 * Tests the Text field's editing through simulated keys, typing, clicks and the platform
 * clipboard, checking its text, caret, selection, border colour and the onChange and onClick
 * counts. The fixture starts each test with "20.ini" in a focused field.
 */
#include "widgets/text_box.h"

#include "platform/system_colors.h"

#include "widget_test_support.h"

namespace tev::widgets {
namespace {

using platform::kCtrlKey;
using platform::kShiftKey;
namespace keys = platform::keys;

// A text field at (0, 0), 120 x 20 pixels, with the focus.
class TextTest : public testing::WidgetTest {
protected:
    TextTest() {
        field.Move(0, 0, 120, 20);
        field.SetText("20.ini");
        field.onChange = [this] { ++changes; };
        field.onClick = [this] { ++clicks; };
        form.SetFocus(&field);
    }
    Text field{form};
    int changes = 0;
    int clicks = 0;
};

// The base name is the text before the dot, so "20.ini" selects 0 to 2 and typing replaces it.
// With no dot, the whole of "noext" (5 characters) is selected.
TEST_F(TextTest, SelectFileNameSelectsTheBaseName) {
    field.SelectFileName();
    EXPECT_EQ(field.selStart(), 0u);
    EXPECT_EQ(field.selEnd(), 2u);
    Type("21");
    EXPECT_EQ(field.GetText(), "21.ini");
    field.SetText("noext");
    field.SelectFileName();
    EXPECT_EQ(field.selEnd(), 5u);
}

// Traced: End then x gives "20.inix". Backspace, then Delete after Home, gives "0.ini".
// Shift+Right twice from caret 1 selects ".i", which the typed text replaces. Caret moves and
// deletions count characters, not bytes.
TEST_F(TextTest, TypingEditingAndTheCaret) {
    KeyDown(keys::kEnd);
    Type("x");
    EXPECT_EQ(field.GetText(), "20.inix");
    KeyDown(keys::kBackspace);
    KeyDown(keys::kHome);
    KeyDown(keys::kDelete);
    EXPECT_EQ(field.GetText(), "0.ini");
    KeyDown(keys::kRight);
    KeyDown(keys::kRight, kShiftKey);
    KeyDown(keys::kRight, kShiftKey);
    EXPECT_EQ(field.selStart(), 1u);
    EXPECT_EQ(field.selEnd(), 3u);
    Type("日本");  // typed or composed text of any script
    EXPECT_EQ(field.GetText(), "0日本ni");
    KeyDown(keys::kLeft);
    KeyDown(keys::kBackspace);
    EXPECT_EQ(field.GetText(), "0本ni");  // one character, not one byte
    EXPECT_EQ(changes, 5);
}

// Ctrl+A then Ctrl+C copies everything. Pasting a two-line clipboard over the selected "20"
// inserts only its first line, "30.ini". Ctrl+X cuts the whole text to the clipboard.
TEST_F(TextTest, ClipboardCopyCutAndPaste) {
    KeyDown('A', kCtrlKey);
    KeyDown('C', kCtrlKey);
    EXPECT_EQ(platform.ClipboardText(), "20.ini");
    platform.SetClipboardText("30.ini\nsecond line");
    field.SelectFileName();
    KeyDown('V', kCtrlKey);
    EXPECT_EQ(field.GetText(), "30.ini.ini");
    KeyDown(keys::kHome);
    KeyDown(keys::kEnd, kShiftKey);
    KeyDown('X', kCtrlKey);
    EXPECT_EQ(field.GetText(), "");
    EXPECT_EQ(platform.ClipboardText(), "30.ini.ini");
}

// Disabled, typed text still goes in at the caret (at the start), but neither onChange nor onClick
// is raised until the field is enabled again.
TEST_F(TextTest, ADisabledFieldStillTakesTypingButRaisesNoEvents) {
    field.SetEnabled(false);
    Type("a");
    Click(30, 10);
    EXPECT_EQ(field.GetText(), "a20.ini");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);
    field.SetEnabled(true);
    Click(30, 10);
    EXPECT_EQ(clicks, 1);
}

// x = 22 is one pixel past the third character's right edge (3 + 18 = 21), so the caret lands at 3
// with nothing selected.
TEST_F(TextTest, ClickingPlacesTheCaret) {
    // The test face is 6 pixels a character and the text starts 3 pixels in.
    Click(1 + 2 + 6 * 3 + 1, 10);
    EXPECT_EQ(field.caret(), 3u);
    EXPECT_EQ(field.selStart(), field.selEnd());
}

// Focused, the top border shows the highlight colour. Focused and hovered, it turns to the dark 3D
// shadow. Unfocused while still hovered, it is a 50 blend of face and that shadow.
TEST_F(TextTest, TheBorderShowsHoverAndFocus) {
    const auto border = [this] { return static_cast<ColorValue>(render::GetPixel(field.surface(), 50, 0)); };
    EXPECT_EQ(border(), TranslateColor(SysColor(platform::syscolor::kHighlight)));
    MoveTo(50, 10);
    EXPECT_EQ(border(), TranslateColor(SysColor(platform::syscolor::kDarkShadow3D)));
    form.SetFocus(nullptr);
    EXPECT_EQ(border(), BlendColor(SysColor(platform::syscolor::kButtonFace),
                                   SysColor(platform::syscolor::kDarkShadow3D), 50));
}

}  // namespace
}  // namespace tev::widgets

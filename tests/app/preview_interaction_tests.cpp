#include "window_fixture.h"

#include "render/raster.h"

namespace tev::app {
namespace {

using testing::WindowTest;

constexpr render::Color kRed = 0x0000FFu;
constexpr render::Color kYellow = 0x00FFFFu;

TEST_F(WindowTest, ALeftDragMovesTheCharacterWithinTheSliders) {
    Load("20.ini");
    widgets::PictureBox& p1 = window.viewer().P1();
    MoveOver(p1, 50, 50);
    Press(p1, 50, 50);
    Post(window.form, platform::EventType::MouseMove, p1.AbsoluteLeft() + 80, p1.AbsoluteTop() + 60);
    EXPECT_EQ(view().ViewOffsetX, 112 + 30);
    EXPECT_EQ(view().ViewOffsetY, 85 + 10);
    EXPECT_EQ(window.screen().PicScr1(kSliderOffsetX).Value(), 142);

    // Far beyond the preview the offset stops at the slider's maximum, the preview's width.
    Post(window.form, platform::EventType::MouseMove, p1.AbsoluteLeft() + 900, p1.AbsoluteTop() + 60);
    EXPECT_EQ(view().ViewOffsetX, 224);
    // Back at the press position the view is as it was.
    Post(window.form, platform::EventType::MouseMove, p1.AbsoluteLeft() + 50, p1.AbsoluteTop() + 50);
    EXPECT_EQ(view().ViewOffsetX, 112);
    EXPECT_EQ(view().ViewOffsetY, 85);
    Release(p1, 50, 50);
}

TEST_F(WindowTest, ARightDragZoomsAndTurns) {
    Load("20.ini");
    widgets::PictureBox& p1 = window.viewer().P1();
    MoveOver(p1, 100, 150);
    Press(p1, 100, 150, platform::kRightButton);
    Post(window.form, platform::EventType::MouseMove, p1.AbsoluteLeft() + 120, p1.AbsoluteTop() + 120);
    EXPECT_EQ(view().ViewZoom, 70);
    EXPECT_EQ(view().ViewAngle, 380.0f);
    // Upward past the top the zoom stops at 0.
    Post(window.form, platform::EventType::MouseMove, p1.AbsoluteLeft() + 120, p1.AbsoluteTop() - 200);
    EXPECT_EQ(view().ViewZoom, 0);
    EXPECT_EQ(window.screen().PicScr1(kSliderZoom).Value(), 0);
    Release(p1, 120, -200, platform::kRightButton);
}

TEST_F(WindowTest, HoveringThePartImageHighlightsAndMarksParts) {
    Load("20.ini");
    const render::Picture& image = window.partImage().Pic_Ori().surface();
    // After the load every part is outlined in yellow: hips is the rectangle 38, 4, 26 x 18.
    EXPECT_EQ(render::GetPixel(image, 38, 4), kYellow);

    MoveOver(window.partImage().Pic_Ori(), 38 + 26, 10);  // the right edge still counts as inside
    EXPECT_EQ(model().Pose[1].highlight, 9);
    EXPECT_EQ(window.partImage().HoverPart(), 1);
    EXPECT_EQ(render::GetPixel(image, 38, 4), kRed);
    EXPECT_EQ(model().Pose[2].highlight, 0);

    // On to the torso (4, 4, 30 x 40): the hips turn yellow, the torso is marked red.
    MoveOver(window.partImage().Pic_Ori(), 10, 30);
    EXPECT_EQ(window.partImage().HoverPart(), 2);
    EXPECT_EQ(model().Pose[1].highlight, 0);
    EXPECT_EQ(render::GetPixel(image, 38, 4), kYellow);
    EXPECT_EQ(render::GetPixel(image, 4, 4), kRed);

    // The preview marks the part for as long as the pointer rests on it.
    Frames(20);
    EXPECT_GT(model().Pose[2].highlight, 0);

    // Leaving every rectangle clears the highlights but keeps the last part.
    MoveOver(window.partImage().Pic_Ori(), 250, 70);
    EXPECT_EQ(window.partImage().HoverPart(), 2);
    EXPECT_EQ(render::GetPixel(image, 4, 4), kRed);
    Frames(1);
    EXPECT_EQ(model().Pose[2].highlight, 0);
}

TEST_F(WindowTest, APartStaysHighlightedWhileThePointerRestsOnItsButton) {
    Load("20.ini");
    MoveOver(window.parts().Check1(1), 30, 8);
    Frames(20);
    EXPECT_GT(model().Pose[2].highlight, 0);
    EXPECT_EQ(model().Pose[3].highlight, 0);
    Post(window.form, platform::EventType::PointerLeft, 0, 0);
    Frames(4);
    EXPECT_EQ(model().Pose[2].highlight, 0);
}

TEST_F(WindowTest, ALongPartNameShowsWholeInATipWhileThePointerRestsOnItsButton) {
    std::string text = testing::ChainDefinition(3);
    text.replace(text.find("] p2"), 4, "] left_upper_arm_with_a_long_name");
    WriteDefinition("long.ini", text);
    Load("long.ini");
    const widgets::Tip& tip = window.parts().PartTip();
    MoveOver(window.parts().Check1(0), 30, 8);  // "01 p1" fits its button
    EXPECT_FALSE(tip.Visible());
    MoveOver(window.parts().Check1(1), 30, 8);
    ASSERT_TRUE(tip.Visible());
    EXPECT_EQ(tip.text(), "02 left_upper_arm_with_a_long_name");
    EXPECT_LE(tip.AbsoluteLeft() + tip.width(), window.form.window().ClientWidth());
    EXPECT_EQ(tip.AbsoluteTop(), window.parts().Check1(1).AbsoluteTop() + window.parts().Check1(1).height() + 1);
    Frames(10);
    EXPECT_TRUE(tip.Visible());
    // The pointer on the button below, partly under the tip, hides it: that name fits.
    MoveOver(window.parts().Check1(2), 30, 4);
    EXPECT_FALSE(tip.Visible());
    EXPECT_EQ(window.parts().Check1(2).look(), widgets::Look::Hover);
    MoveOver(window.parts().Check1(1), 30, 8);
    Post(window.form, platform::EventType::PointerLeft, 0, 0);
    Frames(1);
    EXPECT_FALSE(tip.Visible());
}

TEST_F(WindowTest, ThePartImageWithoutACharacterDoesNothing) {
    window.partImage().PartImageMouseMove(0, 0, 5, 5);
    window.partImage().PartImageMouseMove(PartImagePanel::kRefreshMarks, 0, -1, -1);
    EXPECT_EQ(window.partImage().HoverPart(), 0);
    EXPECT_TRUE(window.partImage().Pic_Ori().marks().empty());
}

}  // namespace
}  // namespace tev::app

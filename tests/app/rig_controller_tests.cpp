#include "window_fixture.h"

#include "app/panels/part_image_panel.h"
#include "app/panels/play_panel.h"
#include "app/rig_controller.h"
#include "app/rig_window.h"
#include "base/files.h"
#include "engine/engine.h"

#include <chrono>
#include <cmath>

namespace tev::app {
namespace {

// The sample loaded and paused, with the rig editor open on it.
class RigControllerTest : public testing::WindowTest {
protected:
    RigControllerTest() {
        Load("20.ini");
        Click(window.play().C2(kSwitchPause));
        Frames(2);
        Click(window.partImage().Command1(kCommandEditRig));
    }

    RigController& rig() { return window.rig(); }
    const model::PartPose& pose(int p) { return window.engine.model().Pose[static_cast<std::size_t>(p)]; }
    std::string title() { return platform.FindWindow(window.form.window().Id())->title(); }
    std::filesystem::path definition() { return folder.path() / "chars" / "20.ini"; }

    // A preview pixel where part `p` is the topmost drawn part.
    std::pair<int, int> PointOn(int p) {
        for (int y = 0; y < window.viewer().P1().height(); ++y) {
            for (int x = 0; x < window.viewer().P1().width(); ++x) {
                const auto parts = rig().PartsAt(x, y);
                if (!parts.empty() && parts.front() == p) return {x, y};
            }
        }
        ADD_FAILURE() << "part " << p << " is not drawn";
        return {0, 0};
    }
    // A left drag on the preview by (dx, dy), with `shift` held at the press.
    void Drag(std::pair<int, int> from, int dx, int dy, int shift = 0) {
        widgets::PictureBox& p1 = window.viewer().P1();
        MoveOver(p1, from.first, from.second);
        platform::Event e;
        e.type = platform::EventType::MouseDown;
        e.windowId = window.form.window().Id();
        e.x = p1.AbsoluteLeft() + from.first;
        e.y = p1.AbsoluteTop() + from.second;
        e.button = platform::kLeftButton;
        e.shift = shift;
        platform.Post(e);
        window.Pump();
        MoveOver(p1, from.first + dx / 2, from.second + dy / 2);
        MoveOver(p1, from.first + dx, from.second + dy);
        Release(p1, from.first + dx, from.second + dy);
        Frames(1);
    }
};

TEST_F(RigControllerTest, APreviewDragMovesThePartsOffsetAsOneStepAndCtrlZUndoesIt) {
    ASSERT_NE(rig().window(), nullptr);
    ASSERT_NE(rig().session(), nullptr);
    // The back forearm hangs from the back arm, which is turned by 65 degrees.
    const model::PartRig forearm = rig().session()->Rig(5);
    const int x = pose(5).posX;
    const int y = pose(5).posY;
    EXPECT_EQ(title(), "tev - 20.ini");
    Drag(PointOn(5), 12, -7);
    // The pivot follows the pointer on the screen, whatever the parent's angle (to the pixel).
    EXPECT_NEAR(pose(5).posX, x + 12, 1);
    EXPECT_NEAR(pose(5).posY, y - 7, 1);
    EXPECT_EQ(rig().session()->Rig(5).rect, forearm.rect);
    EXPECT_EQ(title(), "tev - 20.ini*");
    Key('Z', platform::kCtrlKey);
    EXPECT_EQ(rig().session()->Rig(5), forearm);
    EXPECT_FALSE(rig().session()->CanUndo());
    EXPECT_EQ(title(), "tev - 20.ini");
    Key('Y', platform::kCtrlKey);
    EXPECT_NE(rig().session()->Rig(5), forearm);
}

TEST_F(RigControllerTest, AShiftDragTurnsThePartAboutItsPivotAndAViewDragWorksWithTheEditorClosed) {
    const model::PartRig arm = rig().session()->Rig(4);
    const std::pair<int, int> pivot{window.engine.view().ViewOffsetX + pose(4).posX,
                                    window.engine.view().ViewOffsetY + pose(4).posY};
    const std::pair<int, int> on = PointOn(4);
    // A quarter turn about the pivot, counter-clockwise on the screen.
    const int rx = on.first - pivot.first;
    const int ry = on.second - pivot.second;
    Drag(on, ry - rx, -rx - ry, platform::kShiftKey);
    const model::PartRig turned = rig().session()->Rig(4);
    EXPECT_EQ(turned.pos, arm.pos);
    EXPECT_NEAR(turned.angle, arm.angle + 90.0f, 1.0f);

    rig().CloseWindow();
    Frames(1);
    EXPECT_EQ(rig().window(), nullptr);
    const std::int32_t offsetX = window.engine.view().ViewOffsetX;
    Drag(PointOn(4), 10, 0);
    EXPECT_EQ(window.engine.view().ViewOffsetX, offsetX + 10);
    EXPECT_EQ(rig().session()->Rig(4), turned);
}

TEST_F(RigControllerTest, UnsavedEditsAreSettledBeforeALoadAndTheOwnSaveIsNotReloaded) {
    const std::string original = ReadFileBytes(definition(), "20.ini");
    Drag(PointOn(3), 5, 0);
    // Cancel: no load, the edits stay.
    Load("old.ini");
    ASSERT_NE(rig().dialog(), nullptr);
    Click(*rig().dialog()->Command1[SaveChangesDialog::kCancel]);
    EXPECT_EQ(window.engine.model().source, "chars/20.ini");
    EXPECT_TRUE(rig().session()->Dirty());

    // Ctrl+S saves; the watch's news of that file reloads nothing.
    Key('S', platform::kCtrlKey);
    EXPECT_NE(ReadFileBytes(definition(), "20.ini"), original);
    EXPECT_FALSE(rig().session()->Dirty());
    platform.ChangeFile(definition());
    Frames(MainWindow::kReloadDelay / 15 + 3);
    EXPECT_TRUE(rig().session()->CanUndo());  // a reload would have begun a new session
    // A change of the part image after the save still reloads.
    const std::filesystem::path image = folder.path() / "chars" / "20.bmp";
    std::filesystem::last_write_time(image, std::filesystem::last_write_time(image) + std::chrono::seconds(2));
    platform.ChangeFile(image);
    Frames(MainWindow::kReloadDelay / 15 + 3);
    EXPECT_FALSE(rig().session()->CanUndo());

    // Another program's change while there are unsaved edits asks before reloading.
    Drag(PointOn(3), -5, 0);
    platform.ChangeFile(definition());
    Frames(MainWindow::kReloadDelay / 15 + 3);
    ASSERT_NE(rig().dialog(), nullptr);
    Click(*rig().dialog()->Command1[SaveChangesDialog::kCancel]);
    EXPECT_TRUE(rig().session()->Dirty());

    // Discard: the load goes on, and the editor opens again on the new character.
    Load("old.ini");
    ASSERT_NE(rig().dialog(), nullptr);
    Click(*rig().dialog()->Command1[SaveChangesDialog::kDiscard]);
    Frames(1);
    EXPECT_EQ(window.engine.model().source, "chars/old.ini");
    ASSERT_NE(rig().window(), nullptr);
    EXPECT_EQ(rig().session()->PartCount(), 7);
    EXPECT_EQ(title(), "tev - old.ini");
}

}  // namespace
}  // namespace tev::app

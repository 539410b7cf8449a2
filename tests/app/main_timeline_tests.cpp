#include "base/files.h"
#include "model/animation_cycle.h"
#include "window_fixture.h"

#include <map>

namespace tev::app::testing {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;

// The posed parts and the frame counter, as text to compare.
std::string PoseOf(const model::CharacterModel& model) {
    std::string text = std::to_string(model.AnimFrame);
    for (int p = 1; p <= model.PartCount; ++p) {
        const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
        text += " | " + std::to_string(part.posX) + "," + std::to_string(part.posY) + " a" + std::to_string(part.angle) +
                " k" + std::to_string(part.keyIndex) + "/" + std::to_string(part.keyRemain);
    }
    return text;
}

// "," steps back a tick and Home goes to tick 0, pausing a playing animation: the pose is the one
// stepping forward to that tick gives, and the readout says the tick. Nothing is written, not even a
// line of the open list.
TEST_F(WindowTest, StepBackAndHomeShowTheTickSteppingForwardShows) {
    Frames(1);
    EXPECT_EQ(window.viewer().timeline(), TimelineReadout());  // nothing loaded, nothing to tell
    Load("20.ini");
    ClickRow(0);
    Frames(1);
    EXPECT_EQ(window.viewer().timeline().tick, "no animation");
    ClickRow(2);
    Click(window.sff().C2(kSwitchSffList));
    ASSERT_TRUE(window.engine.ListOn());
    const auto listBefore = FilesIn(folder.path() / "pic");
    Frames(20);
    ASSERT_FALSE(view().Paused);
    const std::int64_t shown = ShownTick(model());
    Type(",");
    EXPECT_TRUE(view().Paused);
    EXPECT_EQ(window.play().C2(kSwitchPause).Value(), widgets::CheckValue::On);
    Type(",");
    Type(",");
    Frames(2);
    EXPECT_EQ(ShownTick(model()), shown - 3);
    const std::string back = PoseOf(model());
    const model::AnimationCycle cycle = model::CycleOf(model().AnimSet[1]);
    EXPECT_EQ(window.viewer().timeline().tick,
              "tick " + std::to_string(cycle.Position(shown - 3)) + " / " + std::to_string(cycle.lead + cycle.ticks));

    Key(keys::kHome);
    Frames(1);
    EXPECT_EQ(ShownTick(model()), 0);
    for (std::int64_t t = 0; t < shown - 3; ++t) {
        Type(".");
        Frames(1);
    }
    Frames(1);
    EXPECT_EQ(PoseOf(model()), back);
    EXPECT_EQ(FilesIn(folder.path() / "pic"), listBefore);
    EXPECT_EQ(window.engine.FramesWritten(), 0);

    // With Auto Scan on they wait, as a replay must not fire it; the status line says why.
    Click(window.output().C2(kSwitchAutoScan));
    Frames(3);
    Click(window.play().C2(kSwitchPause));
    const std::int32_t frame = model().AnimFrame;
    Type(",");
    Key(keys::kHome);
    EXPECT_EQ(model().AnimFrame, frame);
    EXPECT_NE(window.status().Status().text().find("Auto Scan"), std::string::npos);
}

// F fits one whole cycle of a small character into the preview with the magnifier and the offset;
// the frames written after it are the bytes written before it.
TEST_F(WindowTest, FitShowsEveryFrameOfTheCycleAndWritesTheSameFrames) {
    WriteDefinition("small.ini", ChainDefinition(2, "part.anim[nod]\n2, 40, 6, 8\n2, -40, 6, 8\n1, 0, 4, 0, 0, -20\n)\n"));
    Load("small.ini");
    ClickRow(1);
    Frames(5);
    Click(window.play().C2(kSwitchPause));
    const auto write = [&] {
        fs::remove_all(folder.path() / "pic");
        fs::create_directories(folder.path() / "pic");
        Click(window.output().Command1(kCommandWriteFrames));
        Frames(2);
        // The bytes of the frames written, whatever their names count.
        std::vector<std::string> frames;
        for (const auto& [name, bytes] : FilesIn(folder.path() / "pic")) frames.push_back(bytes);
        return frames;
    };
    const auto before = write();
    ASSERT_EQ(before.size(), 1u);
    const std::string pose = PoseOf(model());
    Key('F');
    EXPECT_EQ(PoseOf(model()), pose);
    const int zoom = window.viewer().P1().zoom();
    EXPECT_GT(zoom, 1);
    const model::AnimationCycle cycle = model::CycleOf(model().AnimSet[0]);
    render::FrameBounds bounds;
    ASSERT_TRUE(window.engine.PlayedBounds(cycle.lead + cycle.ticks, bounds));
    const int shownLeft = window.viewer().P1().originX();
    const int shownTop = window.viewer().P1().originY();
    EXPECT_GE(view().ViewOffsetX + bounds.minX, shownLeft);
    EXPECT_GE(view().ViewOffsetY + bounds.minY, shownTop);
    EXPECT_LE(view().ViewOffsetX + bounds.maxX, shownLeft + window.viewer().P1().width() / zoom);
    EXPECT_LE(view().ViewOffsetY + bounds.maxY, shownTop + window.viewer().P1().height() / zoom);
    EXPECT_EQ(write(), before);
}

}  // namespace
}  // namespace tev::app::testing

#include "engine/engine.h"
#include "engine/engine_test_access.h"

#include "anim/auto_scan.h"
#include "base/error.h"
#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tev::engine {
namespace {

namespace fs = std::filesystem;

// The shipped sample in a private application folder, loaded into an engine with the window's
// preview.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(home);
        fs::copy(fs::path(TEV_SOURCE_DIR) / "data" / "chars", home / "chars", fs::copy_options::recursive);
        engine.SetupPreview(224, 170, 0xB4B4B4);
        engine.SetColourMode(true, engine.view().UseSystemPalette);
        engine.SetReportHandler([this](const model::ErrorReport& r) { reports.push_back(r.ErrNumber); });
    }
    void TearDown() override {
        engine.SwitchListOff();
        fs::remove_all(home);
    }

    fs::path home = fs::temp_directory_path() /
                    ("tev-engine-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine engine{home};
    std::vector<std::int32_t> reports;
};

TEST_F(EngineTest, ALoadResetsTheViewAndTheOutputAndKeepsTheSelectedAnimation) {
    engine.SetZoom(40);
    engine.SetAutoScan(true);
    engine.RequestFrame();
    bool handlerSawHalt = false;
    engine.Load("20.ini", [&](const model::DefinitionInfo& info) {
        handlerSawHalt = engine.view().EngineHalted;
        EXPECT_TRUE(info.showAxisGroup);
    });
    EXPECT_TRUE(handlerSawHalt);
    EXPECT_FALSE(engine.view().EngineHalted);
    EXPECT_FALSE(engine.view().AutoScan);
    EXPECT_FALSE(engine.view().OutputRequested);
    EXPECT_EQ(engine.view().ViewZoom, 100);
    EXPECT_EQ(engine.view().ViewOffsetX, 112);

    engine.SelectAnim(5);
    ASSERT_TRUE(engine.SwitchListOn());
    engine.Load("20.ini");
    EXPECT_EQ(engine.model().CurrentAnim, 5);
    EXPECT_FALSE(engine.ListOn());  // a load closes the list

    // A character with only two animations keeps the index and shows its defined pose; the first
    // character loaded again plays that animation again.
    engine.Load("old.ini");
    EXPECT_EQ(engine.model().CurrentAnim, 5);
    EXPECT_FALSE(engine.model().HasCurrentAnim());
    engine.RequestFrame();
    const auto output = engine.Tick();
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->fileName, "old_default_0.bmp");
    engine.Load("20.ini");
    EXPECT_EQ(engine.model().CurrentAnim, 5);
    EXPECT_TRUE(engine.model().HasCurrentAnim());
}

TEST_F(EngineTest, AFailedLoadLeavesTheEngineHaltedUntilALoadSucceeds) {
    engine.Load("20.ini");
    const auto failing = [this](const std::string& name, const Engine::LoadedHandler& handler) {
        try {
            engine.Load(name, handler);
            ADD_FAILURE() << name << " loaded";
        } catch (const Error&) {
        }
        EXPECT_TRUE(engine.view().EngineHalted) << name;
        const std::int32_t frames = engine.view().FrameCount;
        EXPECT_FALSE(engine.Tick());
        EXPECT_EQ(engine.view().FrameCount, frames + 1);  // the frame counts, but nothing runs
        EXPECT_EQ(engine.model().AnimFrame, 0);
    };
    failing("missing.ini", {});
    // A definition without a part image (and no name kept from an earlier one) is named as such,
    // not as a folder that cannot be read.
    WriteFileAtomically(home / "chars" / "nores.ini", "tev v1.00\nbeginpart[0]\nmax = 1\nendpart\n", "nores.ini");
    try {
        Engine fresh(home);
        fresh.Load("nores.ini");
        ADD_FAILURE() << "nores.ini loaded";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrBadFileName);
        EXPECT_EQ(e.description(), "Bad file name: chars/nores.ini names no part image (its res line is missing or empty)");
    }
    failing("20.ini", [](const model::DefinitionInfo&) { throw Error(kErrFileNotFound, "File not found: x"); });
    // A FIFO as the definition or as the part image is refused without waiting for a writer.
    const fs::path chars = home / "chars";
    ASSERT_EQ(::mkfifo((chars / "pipe.ini").c_str(), 0600), 0);
    failing("pipe.ini", {});
    fs::rename(chars / "20.bmp", chars / "20.kept");
    ASSERT_EQ(::mkfifo((chars / "20.bmp").c_str(), 0600), 0);
    failing("20.ini", {});
    fs::remove(chars / "20.bmp");
    fs::rename(chars / "20.kept", chars / "20.bmp");
    engine.Load("20.ini");
    EXPECT_FALSE(engine.view().EngineHalted);
    engine.Tick();
    EXPECT_EQ(engine.model().AnimFrame, 1);
}

// The frame counters belong to the character loaded: a load starts them again.
TEST_F(EngineTest, ALoadStartsTheFrameCountAgain) {
    engine.Load("20.ini");
    engine.SelectAnim(0);
    const auto written = [&] {
        engine.RequestFrame();
        const auto output = engine.Tick();
        return output ? output->fileName : std::string("none");
    };
    EXPECT_EQ(written(), "20_stand_s001.bmp");
    EXPECT_EQ(written(), "20_stand_s002.bmp");
    engine.Load("20.ini");
    EXPECT_EQ(written(), "20_stand_s001.bmp");

    // The scan marks go with the model read into, also when the read then fails.
    engine.SelectAnim(0);
    engine.SetAutoScan(true);
    ASSERT_TRUE(engine.Tick().has_value());
    EXPECT_TRUE(anim::ScanEntryDone(engine.animation().scanState, 0, 0));
    EXPECT_THROW(engine.Load("missing.ini"), Error);
    EXPECT_FALSE(anim::ScanEntryDone(engine.animation().scanState, 0, 0));
}

// One tick scans, poses, draws and writes, in that order: the scan entry at frame 0 of "stand" fires
// before the pose pass counts the frame, so the very first tick writes it, named by that entry and
// listed with its group.
TEST_F(EngineTest, ATickWritesTheFrameItsScanEntryMarks) {
    engine.Load("20.ini");
    ASSERT_TRUE(engine.SwitchListOn());
    engine.SetAutoScan(true);
    engine.SelectAnim(0);
    const auto output = engine.Tick();
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->fileName, "20_stand_0000.bmp");
    EXPECT_EQ(output->path.filename(), "20_stand_0000.bmp");
    ASSERT_EQ(output->listEntry.size(), 5u);
    EXPECT_EQ(output->listEntry[0], "20_stand_0000.pcx");
    EXPECT_EQ(output->listEntry[1], "1");
    EXPECT_EQ(engine.model().AnimFrame, 1);
    EXPECT_FALSE(engine.view().OutputRequested);
    EXPECT_EQ(engine.FramesWritten(), 1);

    // The list holds the entry; the next entry fires 16 frames later and not before.
    const std::string list = ReadFileBytes(engine.ListPath(), "list");
    EXPECT_NE(list.find("20_stand_0000.pcx\r\n1\r\n000\r\n"), std::string::npos);
    int ticks = 1;
    while (!engine.Tick()) ++ticks;
    EXPECT_EQ(ticks, 16);
    EXPECT_TRUE(reports.empty());
}

// A dry run poses every tick but composes only the ticks whose frame it names: until the entry at
// tick 30 fires no part is drawn, and that frame is composed and trimmed as a written one would be.
TEST_F(EngineTest, ADryRunComposesOnlyTheFramesItNames) {
    const std::string definition =
        "tev v1.00\nbeginpart[0]\nres = 20.bmp\nmax = 1\naxis = body\nbeginpart[1] body\nlayer = 1\n"
        "parent = 0\nrect = 4, 4, 30, 40\ncenter = 15, 37\npos = 0, 0, 0, 0\nendpart\nendpart\n"
        "part.anim[turn]\n1l, 360, 40, 9\nscannum = 1\nscan = 0, 40, 30\n)\n";
    WriteFileAtomically(home / "chars" / "turn.ini", definition, "turn.ini");
    engine.Load("turn.ini");
    engine.SetWriting(false);
    std::vector<render::FrameBounds> named;
    engine.onFrameOutput = [&](const render::FrameOutput& frame) { named.push_back(frame.bounds); };
    int ticks = 0;
    EXPECT_FALSE(engine.ScanAnimation(0, [&] { return ++ticks > 20; }));
    EXPECT_EQ(engine.model().AnimFrame, 20);
    EXPECT_FALSE(engine.pictures().caches[1].valid);
    EXPECT_TRUE(named.empty());

    EXPECT_TRUE(engine.ScanAnimation(0, [] { return false; }));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_LT(named[0].minX, named[0].maxX);
    EXPECT_EQ(engine.FramesWritten(), 1);
    EXPECT_TRUE(engine.pictures().caches[1].valid);
    EXPECT_FALSE(fs::exists(home / "pic"));
}

// An error that a part's geometry raises while a frame is drawn names the part, the animation, the
// frame and the definition line of the key in force.
TEST_F(EngineTest, AnErrorInAFrameNamesThePartWhereItStands) {
    const std::string definition =
        "tev v1.00\nbeginpart[0]\nres = 20.bmp\nmax = 1\nbeginpart[1] body\nlayer = 1\nparent = 0\n"
        "rect = 4, 4, 30, 40\ncenter = 15, 37\npos = 0, 0, 0, 45\nscale = 30000000, 1\nendpart\nendpart\n"
        "part.anim[grow]\n1, 10, 4, 1\n)\n";
    WriteFileAtomically(home / "chars" / "huge.ini", definition, "huge.ini");
    engine.Load("huge.ini");
    engine.SelectAnim(0);
    try {
        engine.Tick();
        ADD_FAILURE() << "the frame was drawn";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
        EXPECT_NE(e.description().find("(part 1 \"body\" in animation \"grow\" at frame 1, key of chars/huge.ini line 15)"),
                  std::string::npos)
            << e.description();
    }
    engine.SelectAnim(-1);
    try {
        engine.Tick();
        ADD_FAILURE() << "the frame was drawn";
    } catch (const Error& e) {
        EXPECT_NE(e.description().find("(part 1 \"body\" in the defined pose of chars/huge.ini)"), std::string::npos)
            << e.description();
    }
}

}  // namespace
}  // namespace tev::engine

namespace tev::engine {
namespace {

// What a pose leaves in the model that the next tick and the picture depend on.
std::string PoseOf(const model::CharacterModel& model) {
    std::string text = std::to_string(model.AnimFrame);
    for (int p = 1; p <= model.PartCount; ++p) {
        const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
        text += " | " + std::to_string(part.posX) + "," + std::to_string(part.posY) + " a" +
                std::to_string(part.angle) + " k" + std::to_string(part.keyIndex) + "/" +
                std::to_string(part.keyRemain) + " r" + std::to_string(part.rotAccum) + " l" +
                std::to_string(part.layer) + " s" + std::to_string(part.scaleX) + "," + std::to_string(part.scaleY);
    }
    return text;
}

// Replaying to a tick leaves the pose that playing there leaves, in every animation of the sample,
// whatever the steering flags: paused, turning (Rotate), with Auto Scan on and a frame requested.
// Nothing is scanned, written or turned on the way.
TEST_F(EngineTest, ReplayingToATickLeavesThePosePlayingThereLeaves) {
    engine.Load("20.ini");
    for (std::int32_t a = 0; a < static_cast<std::int32_t>(engine.model().AnimSet.size()); ++a) {
        engine.SelectAnim(a);
        std::vector<std::string> played;
        for (int t = 0; t < 40; ++t) {
            engine.AdvancePose();
            played.push_back(PoseOf(engine.model()));
        }
        engine.SetPaused(true);
        engine.SetShowRotate(true);
        engine.SetAutoScan(true);
        engine.RequestFrame();
        const float angle = engine.view().ViewAngle;
        for (const std::int32_t tick : {0, 1, 7, 39, 3}) {
            engine.ReplayTo(tick);
            EXPECT_EQ(PoseOf(engine.model()), played[static_cast<std::size_t>(tick)]) << "animation " << a << " tick " << tick;
        }
        EXPECT_EQ(engine.view().ViewAngle, angle);
        EXPECT_TRUE(engine.view().OutputRequested);
        for (std::size_t e = 0; e < engine.model().AnimSet[static_cast<std::size_t>(a)].scan.size(); ++e) {
            EXPECT_FALSE(anim::ScanEntryDone(engine.animation().scanState, a, e));
        }
        engine.SetPaused(false);
        engine.SetShowRotate(false);
        engine.SetAutoScan(false);
        engine.CancelFrameRequest();
    }
    EXPECT_EQ(engine.FramesWritten(), 0);
    EXPECT_FALSE(fs::exists(home / "pic"));
    EXPECT_TRUE(reports.empty());
}

// The played bounds hold every pixel the frames of those ticks draw, and finding them changes
// nothing of the engine.
TEST_F(EngineTest, PlayedBoundsHoldEveryFrameOfTheTicksPlayed) {
    engine.Load("20.ini");
    engine.SelectAnim(2);
    engine.AdvancePose();
    const std::string before = PoseOf(engine.model());
    render::FrameBounds bounds;
    ASSERT_TRUE(engine.PlayedBounds(30, bounds));
    EXPECT_EQ(PoseOf(engine.model()), before);
    EXPECT_LT(bounds.minX, bounds.maxX);
    engine.SelectAnim(2);
    int framesInside = 0;
    for (int t = 0; t < 30; ++t) {
        engine.AdvancePose();
        render::RenderState& pictures = EngineTestAccess::State(engine);
        const render::ComposedFrame frame = render::ComposeFrame(pictures, EngineTestAccess::Model(engine), engine.view(), engine.animation().scanState, "");
        for (const render::PartFootprint& f : render::FrameFootprints(pictures, frame)) {
            EXPECT_GE(f.left - frame.originX, bounds.minX) << t;
            EXPECT_GE(f.top - frame.originY, bounds.minY) << t;
            EXPECT_LE(f.right - frame.originX, bounds.maxX) << t;
            EXPECT_LE(f.bottom - frame.originY, bounds.maxY) << t;
        }
        ++framesInside;
    }
    EXPECT_EQ(framesInside, 30);
    // The first tick alone lies within them.
    render::FrameBounds first;
    ASSERT_TRUE(engine.PlayedBounds(1, first));
    EXPECT_GE(first.minX, bounds.minX);
    EXPECT_LE(first.maxX, bounds.maxX);
}

}  // namespace
}  // namespace tev::engine

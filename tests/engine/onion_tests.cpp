// The onion skin through the engine: which frames it finds, that they are the poses the engine
// shows when it gets there, that it draws only into the preview, and that it changes nothing else.
#include "engine/engine.h"

#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace tev::engine {
namespace {

namespace fs = std::filesystem;

// The preview background. The tint test requires every pixel the onion skin changes to be
// background in the plain preview.
constexpr std::int32_t kBackground = 0xB4B4B4;

// One part of the sample's part image with the given animation blocks.
std::string OnePartDefinition(const std::string& animations) {
    // Builds one part p1, cut as a 26×36 rectangle at 4,4 of 20.bmp with its center at 15,37,
    // followed by the given animation blocks.
    return "tev v1.00\nbeginpart[0]\n  res = 20.bmp\n  max = 1\n  beginpart[1] p1\n    layer = 1\n"
           "    parent = 0\n    rect = 4, 4, 30, 40\n    center = 15, 37\n    pos = 0, -2, 0, 0\n  endpart\n"
           "endpart\n" +
           animations;
}

// A copy of the shipped characters in an application folder of its own, with an engine on it.
struct Bench {
    // Each bench gets a folder named by process id and tag. Two benches in one test never share
    // files, and leftovers from an earlier bench with the same tag are removed first. The pic
    // folder is created so that Written can list it.
    explicit Bench(const std::string& tag)
        : home(fs::temp_directory_path() / ("tev-onion-" + std::to_string(::getpid()) + "-" + tag)), engine(home) {
        fs::remove_all(home);
        fs::create_directories(home / "pic");
        fs::copy(fs::path(TEV_SOURCE_DIR) / "data" / "chars", home / "chars", fs::copy_options::recursive);
        engine.SetupPreview(224, 170, kBackground);
        engine.SetColourMode(true, engine.view().UseSystemPalette);
        engine.SetReportHandler([this](const model::ErrorReport& r) { reports.push_back(r.ErrNumber); });
    }
    // Switches the list off before the folder that holds it is removed.
    ~Bench() {
        engine.SwitchListOff();
        fs::remove_all(home);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) engine.Tick();
    }
    // Maps each file name in pic to its bytes, so two benches can be compared by name and content
    // together.
    std::map<std::string, std::string> Written() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(home / "pic")) {
            files[entry.path().filename().string()] = ReadFileBytes(entry.path(), "frame");
        }
        return files;
    }

    fs::path home;
    Engine engine;
    std::vector<std::int32_t> reports;
};

// Everything of the engine the onion skin must leave alone, the preview picture aside.
void ExpectSameEngineState(const Engine& a, const Engine& b) {
    const auto& ma = a.model();
    const auto& mb = b.model();
    EXPECT_EQ(ma.AnimFrame, mb.AnimFrame);
    EXPECT_EQ(ma.CurrentAnim, mb.CurrentAnim);
    EXPECT_EQ(ma.DrawOrder, mb.DrawOrder);
    EXPECT_EQ(a.animation().scanState.AnimScanPos, b.animation().scanState.AnimScanPos);
    EXPECT_EQ(a.pictures().AnimOutCount, b.pictures().AnimOutCount);
    for (int p = 1; p <= ma.PartCount; ++p) {
        const auto& pa = ma.Pose[static_cast<std::size_t>(p)];
        const auto& pb = mb.Pose[static_cast<std::size_t>(p)];
        SCOPED_TRACE("part " + std::to_string(p));
        EXPECT_EQ(pa.posX, pb.posX);
        EXPECT_EQ(pa.posY, pb.posY);
        EXPECT_EQ(pa.angle, pb.angle);
        EXPECT_EQ(pa.rotAccum, pb.rotAccum);
        EXPECT_EQ(pa.keyIndex, pb.keyIndex);
        EXPECT_EQ(pa.keyRemain, pb.keyRemain);
        EXPECT_EQ(pa.layer, pb.layer);
        EXPECT_EQ(pa.rectX, pb.rectX);
        EXPECT_EQ(pa.scaleX, pb.scaleX);
        // The redrawn flags of the part caches are compared too, so drawing the onion skin must
        // not redraw the engine's own caches.
        EXPECT_EQ(a.pictures().caches[static_cast<std::size_t>(p)].redrawn, b.pictures().caches[static_cast<std::size_t>(p)].redrawn);
    }
    EXPECT_EQ(a.animation().scanState.entryDone, b.animation().scanState.entryDone);
    const auto& va = a.view();
    const auto& vb = b.view();
    EXPECT_EQ(std::tie(va.Paused, va.StepPending, va.AutoScan, va.OutputRequested, va.EngineHalted, va.FrameCount,
                       va.ViewOffsetX, va.ViewOffsetY, va.ViewZoom, va.ViewAngle),
              std::tie(vb.Paused, vb.StepPending, vb.AutoScan, vb.OutputRequested, vb.EngineHalted, vb.FrameCount,
                       vb.ViewOffsetX, vb.ViewOffsetY, vb.ViewZoom, vb.ViewAngle));
    const auto& sa = a.animation().scanState;
    const auto& sb = b.animation().scanState;
    EXPECT_EQ(std::tie(sa.lastFrame, sa.lastAnim, sa.firedThisFrame), std::tie(sb.lastFrame, sb.lastAnim, sb.firedThisFrame));
    EXPECT_EQ(sa.schedule.due, sb.schedule.due);
    EXPECT_EQ(a.FramesWritten(), b.FramesWritten());
    // Equal output canvases show that nothing tinted reaches a written frame.
    EXPECT_EQ(a.pictures().P2Pic.pixels(), b.pictures().P2Pic.pixels());
    EXPECT_EQ(a.pictures().P2PicSave.pixels(), b.pictures().P2PicSave.pixels());
}

// Applies one script of steps to two benches, one with 5 onion frames, and compares them after
// every step. The script covers loading, pausing, stepping, view changes, hidden parts, writing,
// rotating, auto scan with the list, full scans and a reload.
TEST(OnionTest, ChangesOnlyThePreviewWhateverTheEngineIsAskedToDo) {
    Bench onion("on");
    Bench plain("off");
    onion.engine.SetOnionFrames(5);
    const std::vector<std::pair<const char*, std::function<void(Bench&)>>> steps = {
        {"load and play walk", [](Bench& b) { b.engine.Load("20.ini"); b.engine.SelectAnim(1); b.Ticks(23); }},
        {"pause", [](Bench& b) { b.engine.SetPaused(true); b.Ticks(4); }},
        {"step", [](Bench& b) { b.engine.SetPaused(true); b.engine.RequestStep(); b.Ticks(3); }},
        {"turn and zoom the view", [](Bench& b) {
             b.engine.SetAngle(395.0f);
             b.engine.SetZoom(70);
             b.engine.SetOffset(90, b.engine.view().ViewOffsetY);
             b.Ticks(2);
         }},
        {"play on with a part hidden", [](Bench& b) {
             b.engine.SetPaused(false);
             b.engine.SetPartShown(3, false);
             b.Ticks(17);
         }},
        {"write a frame", [](Bench& b) { b.engine.RequestFrame(); b.Ticks(2); }},
        {"rotate", [](Bench& b) { b.engine.SetShowRotate(true); b.Ticks(30); b.engine.SetShowRotate(false); }},
        {"auto scan punch with the list", [](Bench& b) {
             b.engine.ResetView();
             ASSERT_TRUE(b.engine.SwitchListOn());
             b.engine.SelectAnim(2);
             b.engine.SetAutoScan(true);
             b.Ticks(40);
         }},
        {"scan every animation", [](Bench& b) {
             for (std::int32_t a = 0; a < static_cast<std::int32_t>(b.engine.model().AnimSet.size()); ++a) {
                 b.engine.ScanAnimation(a, [] { return false; });
             }
             b.engine.SwitchListOff();
         }},
        {"reload", [](Bench& b) { b.engine.Load("20.ini"); b.Ticks(5); }},
    };
    bool previewDiffered = false;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(onion);
        step(plain);
        ExpectSameEngineState(onion.engine, plain.engine);
        // At least one step must show a different preview. Without this check, an onion skin that
        // drew nothing would pass.
        previewDiffered = previewDiffered || onion.engine.pictures().P0.pixels() != plain.engine.pictures().P0.pixels();
    }
    EXPECT_TRUE(previewDiffered);
    EXPECT_EQ(onion.reports, plain.reports);
    const auto written = plain.Written();
    // The plain bench writes more than 20 files, and the onion bench must write the same names
    // with the same bytes.
    EXPECT_GT(written.size(), 20u);
    EXPECT_EQ(onion.Written(), written);  // frames and list, byte for byte
}

TEST(OnionTest, TintsTheFramesAroundUnderTheFrameShownAndOffDrawsAsBefore) {
    Bench onion("on");
    Bench plain("off");
    for (Bench* b : {&onion, &plain}) {
        b->engine.Load("20.ini");
        b->engine.SelectAnim(1);  // walk: a frame every 4 ticks
        b->Ticks(20);
    }
    // Only the onion bench turns the skin on, after both benches have played 20 ticks. The next
    // tick composes it.
    onion.engine.SetOnionFrames(2);
    onion.Ticks(1);
    plain.Ticks(1);
    const auto& on = onion.engine.pictures().P0;
    const auto& off = plain.engine.pictures().P0;
    int earlier = 0;
    int later = 0;
    for (int y = 0; y < on.height(); ++y) {
        for (int x = 0; x < on.width(); ++x) {
            const render::Color c = on.Row(y)[x];
            if (c == off.Row(y)[x]) continue;
            // The current frame is drawn over its neighbours: they show only on the background.
            ASSERT_EQ(off.Row(y)[x], static_cast<render::Color>(kBackground)) << x << "," << y;
            // Red is read from the low byte and blue from bits 16 to 23. A pixel counts as earlier
            // when blue exceeds red by more than 20, and as later when red exceeds blue by more
            // than 20.
            const int r = static_cast<int>(c & 0xFF);
            const int b = static_cast<int>((c >> 16) & 0xFF);
            if (b > r + 20) ++earlier;
            if (r > b + 20) ++later;
        }
    }
    EXPECT_GT(earlier, 20);
    EXPECT_GT(later, 20);

    // With the skin off, three more ticks must bring the preview back to the plain one, pixel for
    // pixel. on and off are references, so they see the latest pictures.
    onion.engine.SetOnionFrames(0);
    onion.Ticks(3);
    plain.Ticks(3);
    EXPECT_EQ(on.pixels(), off.pixels());
}

TEST(OnionTest, FramesAreTheTicksAutoScanWritesOrWherePartsStartKeysAndPoseAsShownThere) {
    const struct {
        const char* name;
        std::string animation;
        std::int32_t shown;
        // Each pair is an offset from the shown frame, negative for earlier frames, and the tick
        // of that frame, in the order the onion lists them.
        std::vector<std::pair<std::int32_t, std::int32_t>> frames;  // offset, tick
    } cases[] = {
        // Entries match frames 0, 10, 20, 30...; the engine shows the frame of AnimFrame f at f + 1.
        // Between two frames the one shown is the one before: here 11.
        {"scan lines", "part.anim[a]\n  (p1)l, 40, 12, 3\n  scan = 0, 20, 0\n  scan = 0, 20, 10\n)\n", 15,
         {{-1, 1}, {1, 21}, {2, 31}}},
        {"on a frame", "part.anim[a]\n  (p1)l, 40, 12, 3\n  scan = 0, 20, 0\n  scan = 0, 20, 10\n)\n", 21,
         {{-1, 11}, {-2, 1}, {1, 31}, {2, 41}}},
        // Keys of 10 and 5 ticks from the first: they start on ticks 1, 11, 16, 26, 31...
        {"keys", "part.anim[a]\n  (p1)l, 20, 10, 2\n  (p1), -20, 5, 4\n)\n", 13, {{-1, 1}, {1, 16}, {2, 26}}},
        {"on the first", "part.anim[a]\n  (p1)l, 20, 10, 2\n  (p1), -20, 5, 4\n)\n", 1, {{1, 11}, {2, 16}}},
    };
    // Each case builds fresh benches, since the case's definition is written and loaded anew.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench onion("on");
        Bench plain("off");
        for (Bench* b : {&onion, &plain}) {
            WriteFileAtomically(b->home / "chars" / "one.ini", OnePartDefinition(c.animation), "one.ini");
            b->engine.Load("one.ini");
            b->engine.SelectAnim(0);
            // Both benches get the same view angle, because the poses follow the view.
            b->engine.SetAngle(380.0f);  // the poses follow the view
        }
        onion.engine.SetOnionFrames(2);
        onion.Ticks(c.shown);
        std::vector<std::pair<std::int32_t, std::int32_t>> found;
        for (const auto& pose : onion.engine.onion().poses()) found.emplace_back(pose.offset, pose.tick);
        ASSERT_EQ(found, c.frames);
        // For each pose the skin found, the plain bench reselects the animation and plays that
        // many ticks. Part 1 there must stand where the onion pose put it.
        for (const auto& pose : onion.engine.onion().poses()) {
            plain.engine.SelectAnim(0);
            plain.Ticks(pose.tick);
            const auto& shown = plain.engine.model().Pose[1];
            EXPECT_EQ(std::tie(pose.parts[1].posX, pose.parts[1].posY, pose.parts[1].angle),
                      std::tie(shown.posX, shown.posY, shown.angle))
                << "tick " << pose.tick;
        }
    }
}

// Counts how often the skin is composed. Playing on with unchanged frames must not compose it
// again.
TEST(OnionTest, IsComposedAgainOnlyWhenItsFramesOrTheViewChange) {
    Bench b("on");
    WriteFileAtomically(b.home / "chars" / "one.ini",
                        OnePartDefinition("part.anim[a]\n  (p1)l, 40, 12, 3\n  scan = 0, 20, 0\n  scan = 0, 20, 10\n)\n"),
                        "one.ini");
    b.engine.Load("one.ini");
    b.engine.SelectAnim(0);
    b.engine.SetOnionFrames(1);
    // Frames on ticks 1, 11, 21...: the neighbours change only when a frame starts.
    b.Ticks(63);
    // In 63 ticks, frames start on ticks 1, 11, 21, 31, 41, 51 and 61. That is 7 starts, hence 7
    // compositions.
    EXPECT_EQ(b.engine.onionLayer().compositions(), 7u);
    b.engine.SetOffset(b.engine.view().ViewOffsetX + 3, b.engine.view().ViewOffsetY);
    b.Ticks(2);
    // Moving the view offset forces exactly one more composition, for 8 in all.
    EXPECT_EQ(b.engine.onionLayer().compositions(), 8u);
    // The skin's own copy may run at most one frame length, 10 ticks, beyond the 65 ticks shown,
    // since it must reach the single later neighbour.
    EXPECT_LE(b.engine.onion().ticksPlayed(), 65 + 10);  // the copy plays no further ahead than needed
}

}  // namespace
}  // namespace tev::engine

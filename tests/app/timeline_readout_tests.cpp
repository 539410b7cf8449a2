#include "app/timeline_readout.h"
#include "engine/engine.h"
#include "engine/engine_test_access.h"
#include "formats/bmp_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tev::app {
namespace {

// Part 1 plays a 4-tick key once and then repeats a 6-tick key; part 2 repeats a 3-tick key and the
// empty tick: the cycle has a lead of 4 and 12 ticks. The scan entries fire first at ticks 2, 15 and 4.
constexpr const char* kDefinition =
    "tev v1.00\nbeginpart[0]\n  res = 20.bmp\n  max = 3\n"
    "  beginpart[1] arm\n    layer = 1\n    parent = 0\n    rect = 4, 4, 30, 40\n    center = 15, 37\n  endpart\n"
    "  beginpart[2] leg\n    layer = 1\n    parent = 1\n    rect = 4, 4, 30, 40\n    center = 15, 37\n  endpart\n"
    "  beginpart[3] still\n    layer = 1\n    parent = 1\n    rect = 4, 4, 30, 40\n    center = 15, 37\n  endpart\n"
    "endpart\n"
    "part.anim[swing]\n1, 0, 4\n1l, 0, 6\n2, 0, 3\nscan = 0, 8, 2\nscan = 10, 20, 5\nscan = 0, 5, 4\n)\n"
    "part.anim[long]\n1, 0, 316\n2, 0, 330\n3, 0, 336\n)\n";

class TimelineReadoutTest : public ::testing::Test {
protected:
    TimelineReadoutTest() {
        const auto chars = std::filesystem::path(TEV_SOURCE_DIR) / "data" / "chars";
        engine.LoadFromMemory(kDefinition, "swing.ini", formats::ReadBmpFile(chars / "20.bmp", "20.bmp"));
    }
    // The readout after `ticks` pose passes of animation `a` (-1: none), for part `part`.
    TimelineReadout After(std::int32_t a, int ticks, int part) {
        engine.SelectAnim(a);
        for (int t = 0; t < ticks; ++t) engine.AdvancePose();
        const auto& model = engine.model();
        const model::AnimationCycle cycle =
            model.HasCurrentAnim() ? model::CycleOf(model.AnimSet[static_cast<std::size_t>(a)]) : model::AnimationCycle();
        return ReadTimeline(model, engine.animation().scanState, cycle, part);
    }

    engine::Engine engine{std::filesystem::temp_directory_path()};
};

TEST_F(TimelineReadoutTest, SaysTheTickInTheCycleTheScanMarksAndThePartsKey) {
    struct Case {
        std::int32_t anim;
        int ticks;
        int part;
        const char* tick;
        std::int64_t position;
        const char* partText;
    };
    const Case cases[] = {
        {0, 1, 1, "tick 0 / 16", 0, "arm: key 1 of 2, 3 of 4 ticks left"},
        {0, 5, 1, "tick 4 / 16", 4, "arm: key 2 of 2, 5 of 6 ticks left"},
        {0, 4, 2, "tick 3 / 16", 3, "leg: between keys (the empty tick)"},
        {0, 17, 3, "tick 4 / 16", 4, "still: no keys"},  // tick 16 is the cycle's tick 4 again
        {0, 30, 0, "tick 5 / 16", 5, ""},
        {0, 0, 0, "tick 0 / 16", 0, ""},  // selected, before its first pass
        {-1, 3, 1, "no animation", 0, "arm: defined pose"},
        {1, 6, 0, "tick 5", 0, ""},  // a cycle beyond the longest is not shown as one
    };
    for (const Case& c : cases) {
        const TimelineReadout readout = After(c.anim, c.ticks, c.part);
        EXPECT_EQ(readout.tick, c.tick) << c.anim << " after " << c.ticks;
        EXPECT_EQ(readout.position, c.position) << c.anim << " after " << c.ticks;
        EXPECT_EQ(readout.part, c.partText) << c.anim << " after " << c.ticks;
        EXPECT_EQ(readout.span, c.anim == 0 ? 16 : 0);
    }
    // The marks: where each entry first fires, placed in the cycle, filled once written.
    engine::EngineTestAccess::Scan(engine).entryDone = {{false, true}};
    const TimelineReadout swing = After(0, 1, 0);
    EXPECT_EQ(swing.lead, 4);
    EXPECT_EQ(swing.marks, (std::vector<TimelineReadout::Mark>{{2, false}, {15, true}, {4, false}}));
    EXPECT_TRUE(After(1, 1, 0).marks.empty());
}

}  // namespace
}  // namespace tev::app

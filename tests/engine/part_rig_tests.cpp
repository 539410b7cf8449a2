/*
 * Checks that rig edits made to a running engine give the same frames as loading a definition that
 * carries those values, and that out-of-range part numbers throw. The fixture copies the sample
 * character data into a temporary home named by process and test, and reads old.ini as text.
 * Override adds part lines to that text so a second engine can load the edited definition from
 * memory next to the edited one. Rigs come from a fixed-seed generator, so every run replays the
 * same edits.
 */
#include "engine/engine.h"

#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <unistd.h>

namespace tev::engine {
namespace {

namespace fs = std::filesystem;

// The older-dialect sample: seven parts and two animations.
class PartRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(home);
        fs::copy(fs::path(TEV_SOURCE_DIR) / "data" / "chars", home / "chars", fs::copy_options::recursive);
        text = DecodeText(ReadFileBytes(home / "chars" / "old.ini", "old.ini")).text;
    }
    void TearDown() override { fs::remove_all(home); }

    void Prepare(Engine& engine) {
        engine.SetupPreview(kPreviewWidth, kPreviewHeight, kPreviewBackground);
        engine.SetReportHandler([](const model::ErrorReport&) {});
    }

    // The sample with the part lines that give `rig` to `part` inserted before the animations;
    // the later of two lines counts.
    void Override(std::int32_t part, const model::PartRig& rig) {
        // The index suffix: part 3 gives "[3] = ", so a line reads like "part.rect.x[3] = 12".
        const std::string i = "[" + std::to_string(part) + "] = ";
        const auto line = [&](const std::string& key, const auto& value) {
            std::ostringstream out;
            out << "part." << key << i << value << "\n";
            return out.str();
        };
        const std::string lines = line("rect.x", rig.rect[0]) + line("rect.y", rig.rect[1]) +
                                  line("rect.w", rig.rect[2]) + line("rect.h", rig.rect[3]) +
                                  line("center.x", rig.center[0]) + line("center.y", rig.center[1]) +
                                  line("pos.x", rig.pos[0]) + line("pos.y", rig.pos[1]) + line("pos.a", rig.angle) +
                                  line("scale.x", rig.scale[0]) + line("scale.y", rig.scale[1]) +
                                  line("layer", rig.layer);
        // If the sample holds no "part.anim[idle]", find returns npos and std::string::insert
        // throws std::out_of_range.
        text.insert(text.find("part.anim[idle]"), lines);
    }

    // The process id and the test name keep parallel runs and different tests out of each other's
    // folders.
    fs::path home = fs::temp_directory_path() / ("tev-part-rig-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string text;
};

// Angles run from -180 to 180 in quarter steps. Scale x runs from -2 to 3 and may be zero or
// negative, while scale y runs from 0.25 to 3. Layers run from 0 to 6.
model::PartRig RandomRig(std::mt19937& random) {
    const auto in = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    model::PartRig rig;
    rig.rect = {in(0, 100), in(0, 40), in(1, 28), in(1, 24)};
    rig.center = {in(-4, 20), in(-4, 20)};
    rig.pos = {in(-30, 30), in(-30, 30)};
    rig.angle = static_cast<float>(in(-720, 720)) / 4.0f;
    rig.scale = {static_cast<float>(in(-8, 12)) / 4.0f, static_cast<float>(in(1, 12)) / 4.0f};
    rig.layer = in(0, 6);
    return rig;
}

// round % 3 - 1 cycles through -1, 0 and 1, and each round plays round * 5 ticks before three
// random edits. Both engines then tick in step, and every seventh tick their frame index and
// preview pixels must match.
TEST_F(PartRigTest, EditsGiveTheFramesOfALoadWithThoseValuesWhateverPlays) {
    std::mt19937 random(20);
    for (int round = 0; round < 6; ++round) {
        // Called again so each round starts from fresh files and text, without the previous
        // round's override lines.
        SetUp();
        Engine edited{home};
        Prepare(edited);
        edited.Load("old.ini");
        const std::int32_t anim = round % 3 - 1;  // the defined pose, idle, wave
        edited.SelectAnim(anim);
        const int before = round * 5;
        for (int t = 0; t < before; ++t) edited.Tick();
        for (int edits = 0; edits < 3; ++edits) {
            const std::int32_t part = std::uniform_int_distribution<int>(1, 7)(random);
            const model::PartRig rig = RandomRig(random);
            edited.SetPartRig(part, rig);
            EXPECT_EQ(edited.PartRigOf(part), rig);
            Override(part, rig);
        }
        Engine loaded{home};
        Prepare(loaded);
        loaded.LoadFromMemory(text, "old.ini", render::ReadPartImage(home, "old.bmp"));
        loaded.SelectAnim(anim);
        for (int t = 0; t < before; ++t) loaded.Tick();
        for (int t = 0; t < 40; t += 1) {
            edited.Tick();
            loaded.Tick();
            if (t % 7 != 0) continue;
            ASSERT_EQ(edited.model().AnimFrame, loaded.model().AnimFrame);
            ASSERT_EQ(edited.pictures().P0.pixels(), loaded.pictures().P0.pixels())
                << "round " << round << ", tick " << before + t;
        }
        // After playback, every rig read back matches between the two engines.
        for (std::int32_t p = 1; p <= 7; ++p) EXPECT_EQ(edited.PartRigOf(p), loaded.PartRigOf(p));
    }
}

// The sample's part 4 reads angle 10 and position (5, -12). Part 8 and part 0 throw Error, for
// reading and for setting alike.
TEST_F(PartRigTest, APartOutOfRangeIsRefused) {
    Engine engine{home};
    Prepare(engine);
    engine.Load("old.ini");
    EXPECT_EQ(engine.PartRigOf(4).angle, 10.0f);
    EXPECT_EQ(engine.PartRigOf(4).pos, (std::array<std::int32_t, 2>{5, -12}));
    EXPECT_THROW(engine.PartRigOf(8), Error);
    EXPECT_THROW(engine.SetPartRig(0, model::PartRig{}), Error);
}

}  // namespace
}  // namespace tev::engine

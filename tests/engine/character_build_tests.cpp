// The collision boxes of the animation file against footprints found another way: each drawn part
// composed alone, as a black silhouette on the green output canvas, and the bounds of what is not
// green; then the box rule (auto merge, part groups, attack elements) applied here on its own.
#include "base/error.h"
#include "engine/air_actions.h"
#include "engine/character_build.h"
#include "formats/build_file.h"
#include "render/compositor.h"
#include "render/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <random>

namespace tev::engine {
namespace {

using formats::ClsnBox;

// Reads the sample part image a single time, on the first call. Every generated character in the
// second test shares it, so the bitmap is not read again for each seed.
const formats::IndexedImage& SamplePartImage() {
    static const formats::IndexedImage image = render::ReadPartImage(std::string(TEV_SOURCE_DIR) + "/data", "20.bmp");
    return image;
}

// 3 to 6 parts cut from the sample's part image in a random tree, turned, scaled and mirrored
// (negative scales), the last one the axis marker, with two animations of turning and
// rescaling keys and scan lines of differing periods.
std::string GeneratedDefinition(std::mt19937& random, int& parts) {
    // Draws a uniform integer in the inclusive range [low, high] from the shared generator. The
    // calls run in a fixed order, so each definition depends only on the seed and on how many
    // definitions came before it.
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto scale = [&pick] {
        // Picks a scale in tenths from 0.5 to 2.0 and negates it one time in four. As text, s = 17
        // gives "1.7", and s = -13 gives -13 / 10 = -1 and |-13 % 10| = 3, so "-1.3".
        const int s = pick(5, 20) * (pick(0, 3) == 0 ? -1 : 1);
        return std::to_string(s / 10) + "." + std::to_string(std::abs(s % 10));
    };
    // The count is also returned through `parts`. The caller needs it to name part p(parts - 1) as
    // the attack part.
    parts = pick(3, 6);
    std::string text = "tev v1.00\nbeginpart[0]\n  res = 20.bmp\n  max = " + std::to_string(parts) +
                       "\n  axis = p" + std::to_string(parts) + "\n";
    for (int p = 1; p <= parts; ++p) {
        const int w = pick(6, 40);
        const int h = pick(6, 40);
        text += "  beginpart[" + std::to_string(p) + "] p" + std::to_string(p) + "\n";
        // The axis marker is drawn now and then: its footprint is never a hurt box.
        text += "    layer = " + std::to_string(p == parts ? pick(0, 1) : pick(1, 4)) + "\n";
        // Part 1 hangs from the root. Every later part hangs from an earlier one, so the tree has
        // no cycles.
        text += "    parent = " + std::to_string(p == 1 ? 0 : pick(1, p - 1)) + "\n";
        // Cuts a w×h rectangle, each side 6 to 40, at x 0 to 200 and y 0 to 60 of the part image.
        text += "    rect = " + std::to_string(pick(0, 200)) + ", " + std::to_string(pick(0, 60)) + ", " +
                std::to_string(w) + ", " + std::to_string(h) + "\n";
        // The center stays inside the rectangle's own extent.
        text += "    center = " + std::to_string(pick(0, w)) + ", " + std::to_string(pick(0, h)) + "\n";
        text += "    pos = " + std::to_string(pick(-20, 20)) + ", " + std::to_string(pick(-30, 10)) + ", 0, " +
                std::to_string(pick(-180, 180)) + "\n";
        text += "    scale = " + scale() + ", " + scale() + "\n  endpart\n";
    }
    text += "endpart\n";
    for (int a = 0; a < 2; ++a) {
        text += "part.anim[a" + std::to_string(a) + "]\n  scannum = " + std::to_string(a + 1) + "\n";
        // Writes 2 to 4 scan lines, each with a period of 6 to 24 and an offset below its period.
        for (int e = pick(2, 4); e > 0; --e) {
            const int period = pick(6, 24);
            text += "  scan = 0, " + std::to_string(period) + ", " + std::to_string(pick(0, period - 1)) + "\n";
        }
        // Writes one key line for each part but the last, so the axis marker never moves by a key.
        for (int p = 1; p < parts; ++p) {
            text += "  " + std::to_string(p) + "l, " + std::to_string(pick(-90, 90)) + ", " + std::to_string(pick(2, 9)) +
                    ", " + std::to_string(pick(1, 20)) + ", 0, 0, 0, 0, 0, 0, 0, 0, 0, " + scale() + ", 1\n";
        }
        text += ")\n";
    }
    return text;
}

// The box rule on footprints given as (part, box relative to the axis).
std::vector<ClsnBox> Merged(std::vector<ClsnBox> boxes, std::size_t most) {
    const auto area = [](const ClsnBox& b) {
        // Negative widths and heights are clamped to zero, so disjoint boxes have an overlap area
        // of 0.
        return std::int64_t{std::max(0, b.right - b.left)} * std::max(0, b.bottom - b.top);
    };
    const auto join = [](const ClsnBox& a, const ClsnBox& b) {
        return ClsnBox{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                       std::max(a.bottom, b.bottom)};
    };
    while (boxes.size() > most) {
        std::tuple<std::int64_t, std::size_t, std::size_t> best{std::numeric_limits<std::int64_t>::max(), 0, 0};
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const ClsnBox overlap{std::max(boxes[i].left, boxes[j].left), std::max(boxes[i].top, boxes[j].top),
                                      std::min(boxes[i].right, boxes[j].right), std::min(boxes[i].bottom, boxes[j].bottom)};
                const std::int64_t cost = area(join(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]) + area(overlap);
                // The tuples compare lexicographically. Among equal costs, the pair with the
                // lowest i, then the lowest j, wins, which keeps the result deterministic.
                best = std::min(best, std::tuple{cost, i, j});
            }
        }
        const auto [cost, i, j] = best;
        // The join takes the place of box i, and box j is erased. Because j > i, index i stays
        // valid and the other boxes keep their order.
        boxes[i] = join(boxes[i], boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
    }
    return boxes;
}

// Where part `p` alone sets pixels of the output canvas, relative to the frame's axis.
std::optional<ClsnBox> Silhouette(const Engine& engine, int p) {
    // Works on copies of the pictures, model and view, so finding a silhouette leaves the engine
    // as it was.
    render::RenderState state = engine.pictures();
    model::CharacterModel model = engine.model();
    model::ViewState view = engine.view();
    for (int q = 1; q <= model.PartCount; ++q) model.Pose[static_cast<std::size_t>(q)].visible = q == p;
    // With the mask shown and an output requested, the frame is composed onto the output canvas
    // P2Pic. That canvas is green wherever nothing is drawn.
    view.ShowMask = true;
    view.OutputRequested = true;
    // A default scan state is passed in, so the engine's own scan marks are not touched.
    const render::ComposedFrame frame = render::ComposeFrame(state, model, view, anim::ScanState{}, "");
    const render::Picture& canvas = state.P2Pic;
    std::optional<ClsnBox> box;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.Row(y)[x] == render::kCanvasGreen) continue;
            // Builds half-open bounds: right and bottom lie one past the last non-green pixel.
            // Pixels at x 3 to 7 give left 3 and right 8.
            box = box ? ClsnBox{std::min(box->left, x), std::min(box->top, y), std::max(box->right, x + 1),
                                std::max(box->bottom, y + 1)}
                      : ClsnBox{x, y, x + 1, y + 1};
        }
    }
    // A part that sets no pixel gets no box. AutoHurt and unite skip it.
    if (!box) return box;
    // The frame's axis: the animation's scan axis part where it names one, else the character's.
    const int scanAxis = model.Anim[static_cast<std::size_t>(model.CurrentAnim)].scanAxis;
    // A scan axis outside 1..PartCount falls back to the character's axis part.
    const model::PartPose& axis = model.Pose[scanAxis >= 1 && scanAxis <= model.PartCount ? scanAxis : model.AxisPart];
    const int ax = frame.originX + axis.posX;
    const int ay = frame.originY + axis.posY;
    // The box is shifted so that it is relative to the axis. With originX 112 and an axis posX of
    // -4, ax is 108, so a pixel box with left 100 becomes -8.
    return ClsnBox{box->left - ax, box->top - ay, box->right - ax, box->bottom - ay};
}

// Each part's silhouette in the frame just written, by part number.
std::vector<std::optional<ClsnBox>> Silhouettes(const Engine& engine) {
    // Has one entry per part plus an unused index 0, so part numbers index the vector directly.
    std::vector<std::optional<ClsnBox>> alone(static_cast<std::size_t>(engine.model().PartCount) + 1);
    for (int p = 1; p <= engine.model().PartCount; ++p) alone[static_cast<std::size_t>(p)] = Silhouette(engine, p);
    return alone;
}

// Automatic hurt boxes: the parts in drawing order but for the axis parts, merged down to `most`.
std::vector<ClsnBox> AutoHurt(const Engine& engine, const std::vector<std::optional<ClsnBox>>& alone, std::size_t most) {
    const model::CharacterModel& m = engine.model();
    const int scanAxis = m.Anim[static_cast<std::size_t>(m.CurrentAnim)].scanAxis;
    std::vector<ClsnBox> boxes;
    for (int rank = 1; rank <= m.PartCount; ++rank) {
        // Boxes are collected in drawing order. This order matters because Merged breaks ties by
        // index, and the tests compare whole vectors.
        const int p = m.DrawOrder[static_cast<std::size_t>(rank)];
        if (p != m.AxisPart && p != scanAxis && alone[static_cast<std::size_t>(p)]) boxes.push_back(*alone[static_cast<std::size_t>(p)]);
    }
    return Merged(boxes, most);
}

// Holds what one frame should yield: auto hurt boxes for a0, and group hurt boxes plus the attack
// for a1.
struct Expected {
    std::vector<ClsnBox> autoHurt;
    std::vector<ClsnBox> groupHurt;
    std::vector<ClsnBox> attack;
};

// Scans every animation of the sample to its end with writing off. For each frame, it records the
// action element and also the auto hurt boxes found from the silhouettes, keyed by animation name.
// It then compares the two, element by element.
TEST(CollisionBoxes, EqualTheFootprintsOfTheComposedPartsOnTheSample) {
    Engine engine(std::string(TEV_SOURCE_DIR) + "/data");
    engine.SetupPreview(224, 170, 0xB4B4B4);
    engine.Load("20.ini");
    engine.SetWriting(false);
    engine.SetPaused(false);
    ActionRecorder recorder;
    std::map<std::string, std::vector<std::vector<ClsnBox>>> expected;
    // The handler runs while the model still holds the pose of the frame being output. The
    // recorder and the silhouettes therefore see the same pose.
    engine.onFrameOutput = [&](const render::FrameOutput& frame) {
        recorder.Record(engine, frame);
        expected[engine.model().Anim[static_cast<std::size_t>(engine.model().CurrentAnim)].name].push_back(
            AutoHurt(engine, Silhouettes(engine), 3));
    };
    // The stop callback always returns false, so each animation is scanned to its end.
    for (std::size_t a = 0; a < engine.model().AnimSet.size(); ++a) engine.ScanAnimation(static_cast<std::int32_t>(a), [] { return false; });
    // Cleared so that later output does not call a lambda that holds references to these locals.
    engine.onFrameOutput = nullptr;
    const std::vector<formats::AirAction> actions = recorder.Actions(engine.model());
    ASSERT_EQ(actions.size(), 6u);
    for (const formats::AirAction& action : actions) {
        ASSERT_EQ(action.elements.size(), expected[action.name].size()) << action.name;
        for (std::size_t i = 0; i < action.elements.size(); ++i) {
            // Expects exactly 3 hurt boxes in every element. This holds only if each sample frame
            // draws at least 3 parts that are not axis parts.
            EXPECT_EQ(action.elements[i].hurt.size(), 3u);
            EXPECT_EQ(action.elements[i].hurt, expected[action.name][i]) << action.name << " element " << i;
        }
    }
}

TEST(CollisionBoxes, EqualTheFootprintsOfTheComposedPartsOnGeneratedCharacters) {
    // The fixed seed yields the same 24 characters on every run. Failures print the definition so
    // a case can be reproduced.
    std::mt19937 random(20261207);
    for (int seed = 0; seed < 24; ++seed) {
        int parts = 0;
        const std::string definition = GeneratedDefinition(random, parts);
        Engine engine(std::string(TEV_SOURCE_DIR) + "/data");
        engine.SetupPreview(224, 170, 0xB4B4B4);
        engine.LoadFromMemory(definition, "g.ini", SamplePartImage());
        engine.SetWriting(false);
        engine.SetPaused(false);
        // Auto hurt boxes (at most `most`) for a0; for a1 two part groups and an attack on element 1.
        const int most = 1 + seed % 4;
        // The build file sets the character's hurt box count. For a1 it names two groups, p1 with
        // p2 and p3 alone, and an attack by part p(parts - 1) on element 1.
        const std::string build = "[Character]\nhurt boxes = " + std::to_string(most) + "\n[a1]\nhurt = p1 p2 | p3\n" +
                                  "attack = p" + std::to_string(parts - 1) + " : 1\n";
        const CharacterBuild resolved = CharacterBuild::Resolve(formats::ReadBuildFile(build, "g.mugen"), engine.model());
        ActionRecorder recorder(resolved);
        std::vector<std::vector<Expected>> expected(2);
        engine.onFrameOutput = [&](const render::FrameOutput& frame) {
            recorder.Record(engine, frame);
            const std::vector<std::optional<ClsnBox>> alone = Silhouettes(engine);
            Expected e;
            e.autoHurt = AutoHurt(engine, alone, static_cast<std::size_t>(most));
            // Returns the bounding box of the silhouettes of the group's parts that drew anything,
            // or nothing if none did. Merged({u, b}, 1)[0] is simply the join of u and b.
            const auto unite = [&](std::initializer_list<int> group) {
                std::optional<ClsnBox> u;
                for (const int p : group) {
                    if (const auto& b = alone[static_cast<std::size_t>(p)]) u = u ? Merged({*u, *b}, 1)[0] : *b;
                }
                return u;
            };
            // A group with no drawn part adds no box, so groupHurt holds 0 to 2 boxes.
            for (const auto& u : {unite({1, 2}), unite({3})}) {
                if (u) e.groupHurt.push_back(*u);
            }
            // The element index is the count of frames already recorded for this animation, so the
            // first output is element 0.
            const std::size_t element = expected[static_cast<std::size_t>(engine.model().CurrentAnim)].size();
            if (element == 1) {
                // parts - 1 is the last part that is not the axis marker. Since parts ≥ 3, it is
                // at least p2.
                if (const auto u = unite({parts - 1})) e.attack.push_back(*u);
            }
            expected[static_cast<std::size_t>(engine.model().CurrentAnim)].push_back(e);
        };
        for (int a = 0; a < 2; ++a) engine.ScanAnimation(a, [] { return false; });
        engine.onFrameOutput = nullptr;

        const std::vector<formats::AirAction> actions = recorder.Actions(engine.model());
        ASSERT_EQ(actions.size(), 2u) << definition;
        for (std::size_t a = 0; a < 2; ++a) {
            ASSERT_EQ(actions[a].elements.size(), expected[a].size());
            for (std::size_t i = 0; i < expected[a].size(); ++i) {
                const formats::AirElement& element = actions[a].elements[i];
                // a0 follows the automatic rule and a1 follows the named groups. a0 must carry no
                // attack box, and a1 carries one only on element 1, if that part drew.
                EXPECT_EQ(element.hurt, a == 0 ? expected[a][i].autoHurt : expected[a][i].groupHurt)
                    << "seed " << seed << " anim " << a << " element " << i << "\n" << definition;
                EXPECT_EQ(element.attack, a == 0 ? std::vector<ClsnBox>{} : expected[a][i].attack)
                    << "seed " << seed << " element " << i;
            }
        }
    }
}

}  // namespace
}  // namespace tev::engine

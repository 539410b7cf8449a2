// Checks of the sample data that make_sample writes and the repository ships in data/: both
// characters load cleanly, the fighter shows every form of the definition format, its animations
// stay in step, come back to where they started, fit the preview and export frames, and the part
// images and the caption file are what the program expects.

#include "anim/auto_scan.h"
#include "anim/engine_hooks.h"
#include "anim/engine_state.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "app/caption_file.h"
#include "base/files.h"
#include "model/definition_reader.h"
#include "model/text_utilities.h"
#include "formats/bmp_reader.h"
#include "render/part_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tev {
namespace {

// Every test reads the files shipped in data/ under the source tree, so these checks fail whenever
// the sample files change in a way the program would not accept.
const std::filesystem::path kData = std::filesystem::path(TEV_SOURCE_DIR) / "data";

// Holds everything that ReadDefinition, SelectAnim, AutoScanStep and PosePass need, so each test
// starts from a freshly loaded character; reports collects the error number of every report shown.
struct Character {
    model::CharacterModel model;
    model::ViewState view;
    model::ErrorReport report;
    anim::EngineState state;
    anim::EngineHooks hooks;
    model::DefinitionInfo info;
    std::vector<std::int32_t> reports;
};

// Built on the heap because onShow captures a raw pointer to the Character: the object never moves
// while the unique_ptr is handed back, so the pointer stays valid. A Character returned by value
// could move and leave the lambda pointing at the old copy.
std::unique_ptr<Character> Load(const std::string& name) {
    auto c = std::make_unique<Character>();
    Character* raw = c.get();
    // Each report shown appends its number, so an empty reports vector after loading means the
    // reader raised nothing.
    c->report.onShow = [raw](const model::ErrorReport& r) { raw->reports.push_back(r.ErrNumber); };
    c->info = model::ReadDefinition(c->model, c->view, c->report, kData, name);
    return c;
}

std::vector<std::string> DefinitionLines(const std::string& name) {
    return ReadTextLines(kData / "chars" / name, "chars/" + name);
}

// A key of 0 ticks still takes a tick, in which nothing is applied.
std::int32_t KeyTicks(const model::KeyType& key) { return std::max(key.ticks, 1); }

// Ticks one round of a track takes once it repeats: from its loop key to its last key, or, without
// a loop key, all its keys and the empty tick that follows them.
std::int32_t RoundTicks(const model::TrackType& track) {
    // Example: four keys of 2, 0, 3 and 1 ticks with loopKey 2 give 1 + 3 + 1 = 5, because the 0
    // counts as 1. With loopKey 0 the sum starts at key 1 and gives 2 + 1 + 3 + 1 = 7, and the
    // added empty tick makes 8.
    std::int32_t ticks = 0;
    for (std::int32_t k = std::max(track.loopKey, 1); k <= track.keyLast; ++k) ticks += KeyTicks(track.key[k]);
    return track.loopKey == 0 ? ticks + 1 : ticks;
}

// Ticks before the repeating part starts: the keys before the loop key.
std::int32_t LeadInTicks(const model::TrackType& track) {
    std::int32_t ticks = 0;
    // With the keys above and loopKey 2, only key 1 counts, giving 2. A loopKey of 0 or 1 gives no
    // lead-in.
    for (std::int32_t k = 1; k < track.loopKey; ++k) ticks += KeyTicks(track.key[k]);
    return ticks;
}

// leadIn is the number of ticks before the first repeating round; round is the length of one
// round. Both stay 0 when no track has keys.
struct Timing {
    std::int32_t leadIn = 0;
    std::int32_t round = 0;
};

// The common timing of an animation's tracks; fails the test when they are not in step.
Timing AnimationTiming(const model::CharacterModel& m, std::size_t a) {
    Timing timing;
    bool first = true;
    // Part slots start at 1. The first track with keys sets the reference timing, and every later
    // keyed track is compared with it.
    for (int p = 1; p <= m.PartCount; ++p) {
        const model::TrackType& track = m.AnimSet[a].track[p];
        // A track without keys does not move its part, so it takes no part in the timing.
        if (track.keyLast < 1) continue;
        const Timing own{LeadInTicks(track), RoundTicks(track)};
        if (first) {
            timing = own;
            first = false;
        } else {
            EXPECT_EQ(own.leadIn, timing.leadIn) << m.Anim[a].name << ": part " << m.Part[p].name;
            EXPECT_EQ(own.round, timing.round) << m.Anim[a].name << ": part " << m.Part[p].name;
        }
    }
    return timing;
}

// Holds the pose fields that the pose pass writes. The defaulted == compares the floats exactly,
// so a repeated round must reproduce every angle and scale bit for bit.
struct PartPose {
    float angle = 0;
    std::int32_t posX = 0, posY = 0, layer = 0, rectX = 0, rectY = 0;
    float scaleX = 0, scaleY = 0;
    bool operator==(const PartPose&) const = default;
};

// Takes one entry per part, 1 to PartCount, in part order, so two snapshots line up index by
// index.
std::vector<PartPose> Snapshot(const model::CharacterModel& m) {
    std::vector<PartPose> pose;
    for (int p = 1; p <= m.PartCount; ++p) {
        const auto& part = m.Pose[p];
        pose.push_back(
            {part.angle, part.posX, part.posY, part.layer, part.rectX, part.rectY, part.scaleX, part.scaleY});
    }
    return pose;
}

TEST(SampleFighter, LoadsWithoutReportsAsABlockDialectFigure) {
    const auto c = Load("20.ini");
    const auto& m = c->model;
    EXPECT_TRUE(c->reports.empty());
    EXPECT_EQ(c->info.dialect, model::Dialect::Block);
    EXPECT_EQ(m.ResName, "20.bmp");
    EXPECT_GE(m.PartCount, 10);
    EXPECT_GE(m.Anim.size(), 5u);

    // Walks each part's parent chain up to 0: a part with no parent has depth 1, and the test asks
    // for a chain at least four parts deep.
    int deepest = 0;
    for (int p = 1; p <= m.PartCount; ++p) {
        int depth = 1;
        for (int q = m.Part[p].parent; q != 0; q = m.Part[q].parent) ++depth;
        deepest = std::max(deepest, depth);
    }
    EXPECT_GE(deepest, 4);

    ASSERT_GE(m.AxisPart, 1);
    EXPECT_EQ(m.Part[m.AxisPart].name, "axis");
    // checkInside below skips parts whose layer is under 1 as not drawn, so a layerDef under 1
    // keeps the axis out of the picture.
    EXPECT_LT(m.Part[m.AxisPart].layerDef, 1) << "the axis marker must not be drawn";
}

TEST(SampleFighter, UsesEveryKeyColumnAndForm) {
    const auto c = Load("20.ini");
    std::set<std::int32_t> modes;
    bool rot = false, step = false, parentOffset = false, rect = false, ownOffset = false, layer = false;
    bool scaleX = false, scaleY = false, loop = false, zeroTicks = false, scanAxis = false, scans = false;
    // Flags gather over the keys of every animation; slots with part 0 carry no key and are
    // skipped. rect needs all four rectangle columns set in the same key.
    for (const model::AnimType& anim : c->model.Anim) {
        for (const model::KeyType& key : anim.key) {
            if (key.part == 0) continue;
            modes.insert(key.rotMode);
            rot |= key.rot != 0;
            step |= key.rotStep != 0;
            parentOffset |= key.parentDX != 0 || key.parentDY != 0;
            rect |= key.rectX != 0 && key.rectY != 0 && key.rectW != 0 && key.rectH != 0;
            ownOffset |= key.ownDX != 0 || key.ownDY != 0;
            layer |= key.layer != 0;
            scaleX |= key.scaleX != 0;
            scaleY |= key.scaleY != 0;
            loop |= key.loop == 1;
            zeroTicks |= key.ticks == 0;
        }
        scanAxis |= anim.scanAxis != 0;
        scans |= anim.scanCount > 0;
    }
    // Equality, not inclusion: the rotation modes used must be exactly 0 to 3, with nothing else.
    EXPECT_EQ(modes, (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(rot && step && parentOffset && rect && ownOffset && layer && scaleX && scaleY);
    EXPECT_TRUE(loop && zeroTicks && scanAxis && scans);

    // Forms that only the text shows: a part named in parentheses with the loop mark, a numbered
    // part with it, and a group number joined to the number of the image name.
    bool namedLoop = false, numberedLoop = false, joinedGroup = false;
    // Works on the raw text, because the reader leaves no trace of how a part was named in a key
    // line.
    for (const std::string& line : DefinitionLines("20.ini")) {
        const std::string content = model::StripComment(line);
        const std::string column0 = model::Trim(content.substr(0, content.find(',')));
        // A loop mark is a trailing 'l' on the first column of a line that has a comma. The size
        // test keeps part non-empty, so front() and back() below are safe. Example: "(arm)l, ..."
        // gives part "(arm)" and counts as a named loop, and "3l, ..." gives "3" and counts as a
        // numbered one.
        const bool loopMark = content.find(',') != std::string::npos && column0.size() > 1 && column0.back() == 'l';
        const std::string part = loopMark ? column0.substr(0, column0.size() - 1) : "";
        namedLoop |= loopMark && part.front() == '(' && part.back() == ')';
        const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
        numberedLoop |= loopMark && std::all_of(part.begin(), part.end(), digit);
        // A joined group is a scannum line whose text ends in '&'.
        joinedGroup |= model::KeyBefore(content, "=") == "scannum" && content.back() == '&';
    }
    EXPECT_TRUE(namedLoop && numberedLoop && joinedGroup);
    EXPECT_TRUE(std::any_of(c->model.Anim.begin(), c->model.Anim.end(),
                            [](const model::AnimType& a) { return a.scanNum == 220; }));
}

TEST(SampleFighter, AnimatedPartsStayInStepAndComeBackToTheirPose) {
    const auto c = Load("20.ini");
    auto& m = c->model;
    for (std::size_t a = 0; a < m.Anim.size(); ++a) {
        SCOPED_TRACE(m.Anim[a].name);
        // AnimationTiming also fails the test when the tracks disagree; a round over 1 also shows
        // that at least one track has keys.
        const Timing timing = AnimationTiming(m, a);
        ASSERT_GT(timing.round, 1);
        anim::SelectAnim(m, c->state, static_cast<std::int32_t>(a));
        std::vector<std::vector<PartPose>> poses;
        // Runs the lead-in and two full rounds with one snapshot per pass. Example: leadIn 2 and
        // round 5 make 12 snapshots, and ticks 2 to 6 are compared with ticks 7 to 11. The largest
        // index, leadIn + 2 * round - 1, stays inside the vector.
        for (std::int32_t t = 0; t < timing.leadIn + 2 * timing.round; ++t) {
            anim::PosePass(m, c->view, c->report, c->state, c->hooks);
            poses.push_back(Snapshot(m));
        }
        for (std::int32_t t = timing.leadIn; t < timing.leadIn + timing.round; ++t) {
            EXPECT_EQ(poses[t], poses[t + timing.round]) << "tick " << t;
        }
    }
    EXPECT_TRUE(c->reports.empty());
}

TEST(SampleFighter, EveryScanEntryFiresWithinTwoRounds) {
    const auto c = Load("20.ini");
    auto& m = c->model;
    c->view.AutoScan = true;
    for (std::size_t a = 0; a < m.Anim.size(); ++a) {
        SCOPED_TRACE(m.Anim[a].name);
        const Timing timing = AnimationTiming(m, a);
        anim::SelectAnim(m, c->state, static_cast<std::int32_t>(a));
        std::set<std::int32_t> fired;
        for (std::int32_t t = 0; t < timing.leadIn + 2 * timing.round; ++t) {
            // AutoScanStep runs before the pose pass of the same tick. When it requests output,
            // the scan position reached is recorded, and the flag is cleared so a request cannot
            // be counted again on the next tick.
            anim::AutoScanStep(m, c->view, c->state.scanState, c->hooks);
            if (c->view.OutputRequested) fired.insert(c->state.scanState.AnimScanPos[a]);
            c->view.OutputRequested = false;
            anim::PosePass(m, c->view, c->report, c->state, c->hooks);
        }
        // The set holds distinct positions, so each scan entry must fire at least once within two
        // rounds and no extra position may appear.
        EXPECT_EQ(static_cast<std::int32_t>(fired.size()), m.Anim[a].scanCount);
        if (m.Anim[a].scanCount > 0) {
            EXPECT_GE(m.Anim[a].scanNum, 1) << "group 0 is not scanned with the list on";
        }
    }
}

TEST(SampleFighter, StaysInsideThePreviewAndStandsOnItsAxis) {
    const auto c = Load("20.ini");
    auto& m = c->model;
    // The preview is 224 x 170 with the character's origin in its middle.
    const auto checkInside = [&](const std::string& where) {
        // Bounds are half of 224 and 170 around the origin. The box offsets are added to posX and
        // posY, so the whole drawn box must fit. Parts under layer 1 are not drawn and are
        // skipped.
        for (int p = 1; p <= m.PartCount; ++p) {
            const auto& part = m.Pose[p];
            if (part.layer < 1) continue;
            const render::PartBox box = render::ComputePartBox(part);
            EXPECT_GE(part.posX + box.boxX, -112) << where << " " << m.Part[p].name;
            EXPECT_LE(part.posX + box.boxX + box.boxW, 112) << where << " " << m.Part[p].name;
            EXPECT_GE(part.posY + box.boxY, -85) << where << " " << m.Part[p].name;
            EXPECT_LE(part.posY + box.boxY + box.boxH, 85) << where << " " << m.Part[p].name;
        }
    };
    for (std::size_t a = 0; a < m.Anim.size(); ++a) {
        const Timing timing = AnimationTiming(m, a);
        anim::SelectAnim(m, c->state, static_cast<std::int32_t>(a));
        // One lead-in and one round cover every pose, since the test above shows that later rounds
        // repeat it.
        for (std::int32_t t = 0; t < timing.leadIn + timing.round; ++t) {
            anim::PosePass(m, c->view, c->report, c->state, c->hooks);
            checkInside(m.Anim[a].name + " tick " + std::to_string(t));
        }
    }

    // Index -1 selects no animation, so this pass checks the pose the definition sets.
    anim::SelectAnim(m, c->state, -1);
    anim::PosePass(m, c->view, c->report, c->state, c->hooks);
    checkInside("defined pose");
    // soles is the largest bottom edge, posY + boxY + boxH, of the two feet's boxes; it must lie
    // within 2 pixels of the axis part's posY.
    std::int32_t soles = 0;
    for (const char* foot : {"foot_front", "foot_back"}) {
        std::int32_t index = 0;
        ASSERT_TRUE(model::FindPart(m, foot, index));
        const render::PartBox box = render::ComputePartBox(m.Pose[index]);
        soles = std::max(soles, m.Pose[index].posY + box.boxY + box.boxH);
    }
    EXPECT_LE(std::abs(soles - m.Pose[m.AxisPart].posY), 2);
    EXPECT_GE(m.Pose[m.AxisPart].posY - (m.Pose[1].posY - 70), 100) << "the fighter is 100 to 140 pixels tall";
}

// Each part's rectangle, and each rectangle a key cuts, lies inside the image and has a frame of
// transparent pixels around it, so that no neighbour bleeds into a turned part.
void ExpectRectanglesFit(const model::CharacterModel& m, const formats::IndexedImage& image) {
    // Gathers every default part rectangle and every rectangle a key cuts. A key cuts one only
    // when its part is set and its rectW is non-zero.
    std::vector<std::array<std::int32_t, 4>> rects;
    for (int p = 1; p <= m.PartCount; ++p) {
        const auto& part = m.Part[p];
        rects.push_back({part.rectXDef, part.rectYDef, part.rectWDef, part.rectHDef});
    }
    for (const auto& anim : m.Anim) {
        for (const auto& key : anim.key) {
            if (key.part != 0 && key.rectW != 0) rects.push_back({key.rectX, key.rectY, key.rectW, key.rectH});
        }
    }
    for (const auto& [x, y, w, h] : rects) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h));
        // These asserts keep the one-pixel ring from x - 1 to x + w and from y - 1 to y + h inside
        // the image before At reads it. Example: (1, 1, 3, 2) needs an image at least 5 wide and 4
        // tall, and its ring is columns 0 to 4 on rows 0 and 3, plus rows 0 to 3 on columns 0 and
        // 4. An ASSERT failing here leaves only this helper, not the test.
        ASSERT_GE(x, 1);
        ASSERT_GE(y, 1);
        ASSERT_LE(x + w + 1, image.width);
        ASSERT_LE(y + h + 1, image.height);
        for (int i = x - 1; i <= x + w; ++i) {
            EXPECT_EQ(image.At(i, y - 1), 0);
            EXPECT_EQ(image.At(i, y + h), 0);
        }
        for (int j = y - 1; j <= y + h; ++j) {
            EXPECT_EQ(image.At(x - 1, j), 0);
            EXPECT_EQ(image.At(x + w, j), 0);
        }
    }
}

// Entry 0 is the transparent magenta and no other entry shares it; no entry comes close enough to
// the green of the output canvas for the 256-colour writer to match the background to it.
void ExpectSamplePalette(const formats::IndexedImage& image) {
    // At 8 bits the palette has 256 entries; entry 0 is checked on its own, and entries 1 to 255
    // in the loop.
    EXPECT_EQ(image.bitsPerPixel, 8);
    const auto& p = image.palette;
    EXPECT_EQ(p[0], (formats::PaletteEntry{255, 0, 255, 0}));
    for (int i = 1; i < 256; ++i) {
        EXPECT_FALSE(p[i].red == 255 && p[i].green == 0 && p[i].blue == 255) << i;
        // For byte values green ^ 255 equals 255 - green, so this refuses any entry with red and
        // blue at most 8 and green at least 247.
        EXPECT_FALSE(p[i].red <= 8 && (p[i].green ^ 255) <= 8 && p[i].blue <= 8) << i;
    }
}

TEST(SampleImages, RectanglesFitWithRoomAroundAndEntryZeroIsTheOnlyMagenta) {
    const auto fighter = Load("20.ini");
    const formats::IndexedImage fighterImage = formats::ReadBmpFile(kData / "chars" / "20.bmp", "chars/20.bmp");
    ExpectSamplePalette(fighterImage);
    ExpectRectanglesFit(fighter->model, fighterImage);

    const auto robot = Load("old.ini");
    const formats::IndexedImage robotImage = formats::ReadBmpFile(kData / "chars" / "old.bmp", "chars/old.bmp");
    ExpectSamplePalette(robotImage);
    ExpectRectanglesFit(robot->model, robotImage);
}

TEST(SampleRobot, UsesEveryKeyOfTheOlderDialect) {
    const auto c = Load("old.ini");
    const auto& m = c->model;
    EXPECT_TRUE(c->reports.empty());
    EXPECT_EQ(c->info.dialect, model::Dialect::Older);
    EXPECT_GE(m.PartCount, 5);
    EXPECT_GE(m.Anim.size(), 1u);
    EXPECT_GE(m.AxisPart, 1);

    std::set<std::string> keys;
    bool quotedParent = false, numberedParent = false;
    for (const std::string& line : DefinitionLines("old.ini")) {
        // The text before '[' is the key name; a set is used, so the count of 1 below only shows
        // that the key appears.
        const std::string key = model::KeyBefore(line, "[");
        keys.insert(key);
        if (key == "part.parent") {
            // A parent value with a double quote counts as a quoted parent, and any other as a
            // numbered one.
            const std::string value = model::StripComment(line);
            (value.find('"') != std::string::npos ? quotedParent : numberedParent) = true;
        }
    }
    for (const char* key : {"part.res", "part.max", "part.axis", "part.name", "part.layer", "part.parent",
                            "part.rect.x", "part.rect.y", "part.rect.w", "part.rect.h", "part.center.x",
                            "part.center.y", "part.pos.x", "part.pos.y", "part.pos.a", "part.scale.x",
                            "part.scale.y", "part.anim"}) {
        EXPECT_EQ(keys.count(key), 1u) << key;
    }
    EXPECT_TRUE(quotedParent && numberedParent);
    // Part 1 is left out as the root; every other part must hang from a parent.
    for (int p = 2; p <= m.PartCount; ++p) EXPECT_NE(m.Part[p].parent, 0) << m.Part[p].name;
}

// The robot runs the in-step check and the scan check in one loop, with AutoScanStep before
// PosePass on each tick, as the fighter's tests do.
TEST(SampleRobot, AnimationsStayInStepAndEveryScanEntryFires) {
    const auto c = Load("old.ini");
    auto& m = c->model;
    c->view.AutoScan = true;
    for (std::size_t a = 0; a < m.Anim.size(); ++a) {
        SCOPED_TRACE(m.Anim[a].name);
        const Timing timing = AnimationTiming(m, a);
        anim::SelectAnim(m, c->state, static_cast<std::int32_t>(a));
        std::vector<std::vector<PartPose>> poses;
        std::set<std::int32_t> fired;
        for (std::int32_t t = 0; t < timing.leadIn + 2 * timing.round; ++t) {
            anim::AutoScanStep(m, c->view, c->state.scanState, c->hooks);
            if (c->view.OutputRequested) fired.insert(c->state.scanState.AnimScanPos[a]);
            c->view.OutputRequested = false;
            anim::PosePass(m, c->view, c->report, c->state, c->hooks);
            poses.push_back(Snapshot(m));
        }
        for (std::int32_t t = timing.leadIn; t < timing.leadIn + timing.round; ++t) {
            EXPECT_EQ(poses[t], poses[t + timing.round]) << "tick " << t;
        }
        EXPECT_EQ(static_cast<std::int32_t>(fired.size()), m.Anim[a].scanCount);
    }
}

TEST(SampleCaptions, HoldEveryEntryInUtf16WithCrLf) {
    const std::string bytes = ReadFileBytes(kData / "tev.ini", "tev.ini");
    // The two-byte mark the test expects plus at least one two-byte unit.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    // Every line feed (0A 00) follows a carriage return (0D 00).
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\n' && bytes[i + 1] == '\0') {
            ASSERT_GE(i, 4u);
            EXPECT_EQ(bytes[i - 2], '\r') << "at byte " << i;
        }
    }
    const app::CaptionTable table = app::ReadCaptionFile(kData, "window font");
    EXPECT_EQ(table.UiFontName, "DejaVu Sans");
    EXPECT_EQ(table.UiCharset, 0);
    EXPECT_EQ(table.UiText[4], "20.ini");
    EXPECT_EQ(table.UiText[3], "Load");
    EXPECT_EQ(table.UiText[9], "Reset");
    EXPECT_EQ(table.UiText[14], "Write");
    EXPECT_EQ(table.UiText[20], "Step");
    EXPECT_EQ(table.UiText[28], "Quit");
    EXPECT_EQ(table.UiText[29], "Continue");
    EXPECT_EQ(table.UiText[27], "MUGEN SFF bat output...");
    // Every caption from 2 to 29 must have text, except 24.
    for (int n = 2; n <= 29; ++n) {
        if (n != 24) {
            EXPECT_FALSE(table.UiText[n].empty()) << "chr[" << n << "]";
        }
    }
}

}  // namespace
}  // namespace tev

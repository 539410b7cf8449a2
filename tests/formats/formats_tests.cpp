#include "base/error.h"
#include "formats/air_writer.h"
#include "formats/sff_writer.h"
#include "formats/sprite_list.h"
#include "render/pcx.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tev::formats {
namespace {

// ---- sprite lists ----

TEST(SpriteList, ReadsEntriesPastCommentsBlankLinesAndAScriptsPreamble) {
    // A sprite maker script: options, the archive's name, a per-sprite palette choice, CR LF ends and
    // a Windows-1252 name (0xE9 is e acute).
    const std::string text =
        ";comment\r\n#\r\n1\r\n2\r\nchars/x/x.sff\r\n a.pcx \r\n\r\n1\r\n2\r\n-3\r\n4\r\n#\r\n1\r\n1\r\n"
        "b\xE9.pcx\r\n65535\r\n0\r\n32767\r\n-32768\r\n";
    const auto entries = ReadSpriteList(text, "list.txt");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fileName, "a.pcx");
    EXPECT_EQ(entries[0].line, 6);
    EXPECT_EQ((std::array{entries[0].group, entries[0].image, entries[0].axisX, entries[0].axisY}),
              (std::array{1, 2, -3, 4}));
    EXPECT_EQ(entries[1].fileName, "b\xC3\xA9.pcx");
    EXPECT_EQ((std::array{entries[1].group, entries[1].image, entries[1].axisX, entries[1].axisY}),
              (std::array{65535, 0, 32767, -32768}));
    // Well-formed UTF-8 is taken as it is.
    EXPECT_EQ(ReadSpriteList("\xC3\xA9.bmp\n0\n0\n0\n0\n", "l")[0].fileName, "\xC3\xA9.bmp");
}

TEST(SpriteList, MalformedListsNameTheLine) {
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"a.pcx\n1\n2\n3\n",
         "line 1: the list ends inside the entry of \"a.pcx\" (five lines each: file, group, image, axis x, axis y)"},
        {"a.pcx\nx\n0\n0\n0\n", "line 2: the group number \"x\" is not a whole number"},
        {"a.pcx\n\n70000\n0\n0\n0\n", "line 3: the group number 70000 is outside 0 to 65535"},
        {"a.pcx\n1\n-1\n0\n0\n", "line 3: the image number -1 is outside 0 to 65535"},
        {"a.pcx\n1\n1\n40000\n0\n", "line 4: the axis x 40000 is outside -32768 to 32767"},
        {"a.pcx\n1\n1\n0\n1.5\n", "line 5: the axis y \"1.5\" is not a whole number"},
        {"#\n1\n2\n", "line 1: the options at the start are not followed by the archive's name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadSpriteList(c.text, "l.txt");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadImage);
            EXPECT_EQ(e.description(), std::string("l.txt ") + c.said);
        }
    }
}

// ---- sprite archives ----

render::Palette MakePalette(int seed) {
    render::Palette p{};
    for (int i = 0; i < 256; ++i) {
        p[i] = {static_cast<std::uint8_t>(i * seed), static_cast<std::uint8_t>(i + seed), static_cast<std::uint8_t>(255 - i), 0};
    }
    return p;
}

SpriteFrame MakeSprite(int width, int height, int seed, int paletteSeed, std::int32_t group = 1) {
    SpriteFrame s;
    s.group = group;
    s.image = seed;
    s.axisX = -seed;
    s.axisY = seed * 1000;
    s.width = width;
    s.height = height;
    for (int i = 0; i < width * height; ++i) s.indices.push_back(static_cast<std::uint8_t>((i / 3) * seed + 0xC0));
    s.palette = MakePalette(paletteSeed);
    return s;
}

std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
int U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
int S16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }

struct Stored {
    int link;         // -1: holds data
    bool samePalette;  // v1 flag; in version 2 the palette node
    std::size_t palette = 0;
};

// A, A, A, B, A, C (another palette), C, B (the first palette again).
std::vector<SpriteFrame> Sequence() {
    const SpriteFrame a = MakeSprite(3, 2, 1, 1), b = MakeSprite(5, 4, 2, 1), c = MakeSprite(2, 2, 3, 7);
    return {a, a, a, b, a, c, c, b};
}

TEST(SpriteArchive, Version1LinksOnlyToThePreviousSpriteAndCarriesEachNewPalette) {
    const auto sprites = Sequence();
    const SffArchive archive = EncodeSff(sprites, SffVersion::V1);
    const std::string& b = archive.bytes;
    ASSERT_EQ(b.substr(0, 16), std::string("ElecbyteSpr\0\0\1\0\1", 16));
    EXPECT_EQ(U32(b, 16), 1u);  // groups
    EXPECT_EQ(U32(b, 20), sprites.size());
    EXPECT_EQ(U32(b, 24), 512u);
    EXPECT_EQ(U32(b, 28), 32u);
    // Index 2 repeats index 1, a link to 0: only the second sprite may link to the first.
    const Stored expected[] = {{-1, false}, {0, true}, {-1, true}, {-1, true}, {-1, true}, {-1, false}, {5, true}, {-1, false}};
    std::size_t at = 512;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t next = U32(b, at), length = U32(b, at + 4);
        EXPECT_EQ(next, i + 1 == sprites.size() ? 0 : at + 32 + length);
        EXPECT_EQ((std::array{S16(b, at + 8), S16(b, at + 10), U16(b, at + 12), U16(b, at + 14)}),
                  (std::array{sprites[i].axisX, sprites[i].axisY, sprites[i].group, sprites[i].image}));
        EXPECT_EQ(U16(b, at + 16), std::max(expected[i].link, 0));
        EXPECT_EQ(b[at + 18], expected[i].samePalette ? 1 : 0);
        if (expected[i].link >= 0) {
            EXPECT_EQ(length, 0u);
        } else {
            // Without its palette the PCX takes the shared one back, as readers do.
            std::string pcx = b.substr(at + 32, length);
            if (expected[i].samePalette) pcx += render::EncodePcx8(1, 1, {0}, sprites[i].palette).substr(129);
            const auto image = render::DecodePcx(pcx, "sprite");
            EXPECT_EQ(image.indices, sprites[i].indices);
            EXPECT_TRUE(image.palette == sprites[i].palette);
        }
        at += 32 + length;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(archive.stored, 6);
    EXPECT_EQ(archive.linked, 2);
}

std::vector<std::uint8_t> DecodeRle8(const std::string& data) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(data[i]);
        if ((byte & 0xC0) == 0x40) {
            out.insert(out.end(), byte & 0x3F, static_cast<std::uint8_t>(data.at(++i)));
        } else {
            out.push_back(byte);
        }
    }
    return out;
}

TEST(SpriteArchive, Version2KeepsOnePaletteNodePerPaletteAndLinksDuplicates) {
    const auto sprites = Sequence();
    const SffArchive archive = EncodeSff(sprites, SffVersion::V2);
    const std::string& b = archive.bytes;
    ASSERT_EQ(b.substr(0, 16), std::string("ElecbyteSpr\0\0\0\0\2", 16));
    EXPECT_EQ(b[27], 2);
    const std::uint32_t spriteTable = U32(b, 36), literal = U32(b, 52);
    EXPECT_EQ(U32(b, 44), 512u);
    EXPECT_EQ(U32(b, 48), 2u);
    EXPECT_EQ(spriteTable, 512u + 2 * 16);
    EXPECT_EQ(U32(b, 40), sprites.size());
    EXPECT_EQ(literal, spriteTable + 28 * sprites.size());
    EXPECT_EQ(literal + U32(b, 56), b.size());
    EXPECT_EQ(U32(b, 60), b.size());
    EXPECT_EQ(U32(b, 64), 0u);
    // Palette nodes: the character's palette 1,1 first.
    EXPECT_EQ((std::array{U16(b, 512), U16(b, 514), U16(b, 516), U16(b, 512 + 16), U16(b, 514 + 16)}),
              (std::array{1, 1, 256, 2, 1}));
    for (std::size_t p = 0; p < 2; ++p) {
        const std::size_t colours = literal + U32(b, 512 + 16 * p + 8);
        const auto& palette = sprites[p == 0 ? 0 : 5].palette;
        for (int k = 0; k < 256; ++k) {
            ASSERT_EQ(static_cast<std::uint8_t>(b[colours + 4 * k]), palette[k].red);
            ASSERT_EQ(b[colours + 4 * k + 3], 0);
        }
    }
    const Stored expected[] = {{-1, false, 0}, {0, true, 0}, {0, true, 0}, {-1, true, 0},
                               {-1, true, 0},  {-1, false, 1}, {5, true, 1}, {-1, false, 0}};
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i);
        const std::size_t at = spriteTable + 28 * i;
        EXPECT_EQ((std::array{U16(b, at), U16(b, at + 2), U16(b, at + 4), U16(b, at + 6), S16(b, at + 8),
                              S16(b, at + 10), U16(b, at + 12), U16(b, at + 24)}),
                  (std::array{sprites[i].group, sprites[i].image, sprites[i].width, sprites[i].height,
                              sprites[i].axisX, sprites[i].axisY, std::max(expected[i].link, 0),
                              static_cast<int>(expected[i].palette)}));
        EXPECT_EQ((std::array{static_cast<int>(b[at + 14]), static_cast<int>(b[at + 15])}), (std::array{2, 8}));
        const std::uint32_t offset = U32(b, at + 16), length = U32(b, at + 20);
        if (expected[i].link >= 0) {
            EXPECT_EQ(length, 0u);
            continue;
        }
        ASSERT_GE(length, 4u);
        EXPECT_EQ(U32(b, literal + offset), sprites[i].indices.size());
        EXPECT_EQ(DecodeRle8(b.substr(literal + offset + 4, length - 4)), sprites[i].indices);
    }
    EXPECT_EQ(archive.stored, 5);
    EXPECT_EQ(archive.linked, 3);
}

TEST(SpriteArchive, Rle8RoundTripsRunsAndTheValuesThatLookLikeRuns) {
    std::vector<std::vector<std::uint8_t>> cases = {{0x40}, {0x7F, 0x3F, 0x80, 0xFF}, {}, std::vector<std::uint8_t>(63, 0x45),
                                                    std::vector<std::uint8_t>(64, 9), std::vector<std::uint8_t>(200, 0)};
    std::vector<std::uint8_t> all;
    for (int v = 0; v < 256; ++v) all.push_back(static_cast<std::uint8_t>(v));
    cases.push_back(all);
    for (const auto& c : cases) EXPECT_EQ(DecodeRle8(EncodeRle8(c)), c);
    // A run takes two bytes however long, up to 63.
    EXPECT_EQ(EncodeRle8(std::vector<std::uint8_t>(64, 9)), std::string("\x7F\x09\x09"));
}

TEST(SpriteArchive, SpritesOutsideTheFormatsReachAreRefused) {
    SpriteFrame empty = MakeSprite(1, 1, 1, 1);
    empty.width = 0;
    SpriteFrame mismatched = MakeSprite(2, 2, 1, 1);
    mismatched.indices.pop_back();
    for (const SpriteFrame& s : {empty, mismatched}) {
        EXPECT_THROW(EncodeSff(std::span(&s, 1), SffVersion::V1), Error);
        EXPECT_THROW(EncodeSff(std::span(&s, 1), SffVersion::V2), Error);
    }
}

// ---- animation files ----

TEST(AnimationFile, ElementTimesFollowThePreviewsTicks) {
    // (preview ticks, engine ticks): 15 ms against 1/60 s, rounded, at least 1.
    const std::pair<std::int64_t, std::int32_t> ticks[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 5},
                                                           {6, 5},  {14, 13}, {15, 14}, {100, 90}};
    for (const auto& [preview, engine] : ticks) EXPECT_EQ(EngineTicks(preview), engine) << preview;
    EXPECT_GT(EngineTicks(std::int64_t{1} << 40), 0);
    // Frames at 3, 5 and 11 of a period of 10: 2, 6, and 3 + 10 - 11 back round to the first.
    const std::int64_t frames[] = {3, 5, 11};
    EXPECT_EQ(FrameDurations(frames, 10), (std::vector<std::int64_t>{2, 6, 2}));
    EXPECT_TRUE(FrameDurations({}, 10).empty());
}

TEST(AnimationFile, ActionsComeInIncreasingNumberAndMayNotShareOne) {
    std::vector<AirAction> actions = {{220, "kick", {{220, 0, 4, {}, {}}, {220, 1, 3, {}, {}}}, 0},
                                      {5, "stand\xC3\xA9", {{5, 0, 1, {}, {}}}, 0}};
    EXPECT_EQ(EncodeAir(actions, "x.ini"),
              "; x.ini\r\n\r\n[Begin Action 5]\r\n; stand\xE9\r\n5, 0, 0, 0, 1\r\n"
              "\r\n[Begin Action 220]\r\n; kick\r\n220, 0, 0, 0, 4\r\n220, 1, 0, 0, 3\r\n");
    actions.push_back({220, "punch", {}, 0});
    try {
        EncodeAir(actions, "x.ini");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrDuplicateKey);
        EXPECT_NE(e.description().find("\"kick\" and \"punch\""), std::string::npos) << e.description();
    }
}

TEST(AnimationFile, EqualHurtBoxesAreWrittenOnceAndLoopsAndHoldsWhereTheyBelong) {
    const ClsnBox a{-5, -40, 6, 0};
    const ClsnBox b{-3, -20, 2, -10};
    const ClsnBox fist{10, -30, 16, -24};
    AirAction action{7, "x", {}, 2};
    // a a b | a a (loop start) | nothing, under the default a | a
    action.elements = {{7, 0, 2, {a}, {}}, {7, 1, 2, {a}, {}},   {7, 2, 2, {b}, {fist}},
                       {7, 3, 2, {a}, {}}, {7, 4, 2, {}, {}},    {7, 5, -1, {a}, {}}};
    EXPECT_EQ(EncodeAir({action}, "x.ini"),
              "; x.ini\r\n\r\n[Begin Action 7]\r\n; x\r\n"
              "Clsn2Default: 1\r\n Clsn2[0] = -5, -40, 6, 0\r\n7, 0, 0, 0, 2\r\n7, 1, 0, 0, 2\r\n"
              "Loopstart\r\nClsn2: 1\r\n Clsn2[0] = -3, -20, 2, -10\r\nClsn1: 1\r\n Clsn1[0] = 10, -30, 16, -24\r\n"
              "7, 2, 0, 0, 2\r\n7, 3, 0, 0, 2\r\nClsn2: 0\r\n7, 4, 0, 0, 2\r\n7, 5, 0, 0, -1\r\n");
}

TEST(AnimationFile, BoxesMergeThePairThatAddsTheLeastArea) {
    struct Case {
        std::vector<ClsnBox> boxes;
        std::size_t most;
        std::vector<ClsnBox> merged;
    };
    const Case cases[] = {
        // Two touching boxes cost nothing to merge; the far one stays.
        {{{0, 0, 10, 10}, {100, 0, 110, 10}, {10, 0, 20, 10}}, 2, {{0, 0, 20, 10}, {100, 0, 110, 10}}},
        // Overlap is counted once: the nested box merges at no cost, before the touching pair.
        {{{0, 0, 10, 10}, {20, 0, 30, 10}, {2, 2, 5, 5}}, 2, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        // A tie goes to the first pair; the merged box takes the first one's place.
        {{{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 30, 10}}, 2, {{0, 0, 20, 10}, {20, 0, 30, 10}}},
        {{{0, 0, 1, 1}, {5, 5, 6, 6}, {9, 9, 10, 10}}, 1, {{0, 0, 10, 10}}},
        {{{0, 0, 1, 1}}, 3, {{0, 0, 1, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(MergeBoxes(c.boxes, c.most), c.merged);
}

}  // namespace
}  // namespace tev::formats

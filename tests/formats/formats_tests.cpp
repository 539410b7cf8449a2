/*
 * Tests four groups of code. Sprite lists are read by ReadSpriteList and by the streaming
 * SpriteListReader. Sprite archives are encoded in versions 1 and 2 by EncodeSff, SffBuilder,
 * EncodePicture and EncodeRle8. BuildSffFromList builds an archive from a list of frame files.
 * Animation files are written by EncodeAir, EngineTicks, FrameDurations and MergeBoxes.
 * MakePalette and MakeSprite produce repeatable frames, and U32, U16 and S16 read raw fields, so
 * the tests check header and table offsets directly. Errors are checked by number and by their
 * exact or partial description.
 */
#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "formats/air_writer.h"
#include "formats/sff_writer.h"
#include "formats/sprite_archive.h"
#include "formats/sprite_list.h"
#include "formats/pcx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace tev::formats {
namespace {

// ---- sprite lists ----

TEST(SpriteList, ReadsEntriesPastCommentsBlankLinesAndAScriptsPreamble) {
    // A sprite maker script: options, the archive's name, a per-sprite palette choice, CR LF ends and
    // a Windows-1252 name (0xE9 is e acute).
    const std::string text =
        ";comment\r\n#\r\n1\r\n2\r\nchars/x/x.sff\r\n a.pcx \r\n\r\n1\r\n2\r\n-3\r\n4\r\n#\r\n1\r\n1\r\n"
        "b\xE9.pcx\r\n65535\r\n0\r\n32767\r\n-32768\r\n";
    // Entries are groups of five non-comment lines: file, group, image, axis x and axis y. The
    // sample has a preamble before the first entry, blank lines, and a # block inside the list;
    // the reader must step over all of them.
    const auto entries = ReadSpriteList(text, "list.txt");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fileName, "a.pcx");
    EXPECT_EQ(entries[0].line, 6);
    EXPECT_EQ((std::array{entries[0].group, entries[0].image, entries[0].axisX, entries[0].axisY}),
              (std::array{1, 2, -3, 4}));
    // The lone 0xE9 makes the list Windows-1252, so the name comes back as UTF-8 C3 A9.
    EXPECT_EQ(entries[1].fileName, "b\xC3\xA9.pcx");
    EXPECT_EQ((std::array{entries[1].group, entries[1].image, entries[1].axisX, entries[1].axisY}),
              (std::array{65535, 0, 32767, -32768}));
    // Well-formed UTF-8 is taken as it is.
    EXPECT_EQ(ReadSpriteList("\xC3\xA9.bmp\n0\n0\n0\n0\n", "l")[0].fileName, "\xC3\xA9.bmp");
}

// The same list in every way it may come: whole or a byte at a time, behind a UTF-8 byte-order mark,
// in UTF-16 of either order with its mark, and as a sprite maker script that opens with the archive's
// name alone.
TEST(SpriteList, EncodingsMarksAndPiecesReadAlike) {
    // e acute and a character beyond 16 bits (a surrogate pair in UTF-16), CR LF line ends.
    const std::string text = ";c\r\n\xC3\xA9 \xF0\x9F\x98\x80.pcx\r\n1\r\n2\r\n-3\r\n4\r\nb.pcx\n5\n6\n7\n8";
    // Swapping each byte pair of the little-endian form, mark included, gives the same text in
    // big-endian order.
    std::string bigEndian = EncodeUtf16LE(text, true);
    for (std::size_t k = 0; k + 1 < bigEndian.size(); k += 2) std::swap(bigEndian[k], bigEndian[k + 1]);
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-8", text},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text},
        {"UTF-16 LE", EncodeUtf16LE(text, true)},
        {"UTF-16 BE", bigEndian},
        {"script opening with the archive's name", "twenty.sff\r\n" + text},
    };
    for (const auto& [what, bytes] : cases) {
        for (const bool pieces : {false, true}) {
            SCOPED_TRACE(std::string(what) + (pieces ? ", a byte at a time" : ""));
            SpriteListReader reader("l");
            if (pieces) {
                // Feeding one byte at a time splits multi-byte UTF-8 sequences, UTF-16 code units,
                // surrogate pairs and CR LF pairs across calls to Feed.
                for (const char c : bytes) reader.Feed(std::string_view(&c, 1));
            } else {
                reader.Feed(bytes);
            }
            const auto entries = reader.Finish();
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].fileName, "\xC3\xA9 \xF0\x9F\x98\x80.pcx");
            EXPECT_EQ((std::array{entries[0].group, entries[0].image, entries[0].axisX, entries[0].axisY}),
                      (std::array{1, 2, -3, 4}));
            EXPECT_EQ(entries[1].fileName, "b.pcx");
            EXPECT_EQ(entries[1].axisY, 8);
            EXPECT_EQ(entries[1].line, std::string(what).starts_with("script") ? 8 : 7);
        }
    }
    // A Windows-1252 byte cut off from the rest by the end of a piece still makes the list 1252.
    SpriteListReader reader("l");
    reader.Feed("a\xC3");
    reader.Feed("\xA9\xE9.pcx\n1\n2\n3\n4\n");
    // C3 A9 alone would be valid UTF-8, but the later E9 makes the whole list Windows-1252, so
    // every earlier byte is converted too: C3 becomes C3 83 and A9 becomes C2 A9.
    EXPECT_EQ(reader.Finish()[0].fileName, "a\xC3\x83\xC2\xA9\xC3\xA9.pcx");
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
    // Each description must equal the display name plus the message exactly. An entry cut short is
    // reported at the line where the entry began.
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

// A NUL byte neither cuts a message nor a name, and a line is quoted to 80 characters at most.
TEST(SpriteList, NulBytesAndLongLinesAreQuotedWhole) {
    const std::string nul("a.pcx\0../../etc/passwd\n1\n1\n0\n0\n", 32);
    const std::string nulNumber("a.pcx\n\0\0x\n1\n0\n0\n", 16);
    const std::string longNumber = "a.pcx\n" + std::string(200, '7') + "\n1\n0\n0\n";
    const std::string longName = "; " + std::string(5000, 'c') + "\n" + std::string(5000, 'n') + "\n1\n1\n0\n0\n";
    const std::pair<std::string, std::string> cases[] = {
        {nul, "line 1: the file name \"a.pcx\\0../../etc/passwd\" holds a NUL byte"},
        {nulNumber, "line 2: the group number \"\\0\\0x\" is not a whole number"},
        {longNumber, "line 2: the group number " + std::string(80, '7') + "... is outside 0 to 65535"},
        {longName, "line 2: the line \"" + std::string(80, 'n') + "...\" is longer than 4096 bytes"},
        {"a.pcx\n" + std::string(300, 'g') + "\n", "line 1: the list ends inside the entry of \"a.pcx\""},
    };
    for (const auto& [text, said] : cases) {
        try {
            ReadSpriteList(text, "l.txt");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadImage);
            // Only the prefix is compared, since a cut message may carry more text after the
            // quoted part. The next check bounds the total length.
            EXPECT_EQ(e.description().substr(0, said.size() + 6), "l.txt " + said);
            EXPECT_LT(e.description().size(), 250u);
        }
    }
}

// ---- sprite archives ----

formats::Palette MakePalette(int seed) {
    formats::Palette p{};
    for (int i = 0; i < 256; ++i) {
        // Red is i * seed, wrapping modulo 256, green is i + seed, and blue is 255 - i. Seeds 1
        // and 7 differ at every i except 0, which is enough to make c's palette new.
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
    // Each index repeats for three pixels, so the data holds short runs. The values start at 0xC0
    // and wrap modulo 256 as i grows.
    for (int i = 0; i < width * height; ++i) s.indices.push_back(static_cast<std::uint8_t>((i / 3) * seed + 0xC0));
    s.palette = MakePalette(paletteSeed);
    return s;
}

std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    // memcpy reads at any offset without an alignment requirement, and the value comes out in the
    // machine's own byte order.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
int U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
// The cast to int16_t sign-extends the field; for example 0xFFFD gives -3.
int S16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }

// The expected outcome for one sprite of Sequence: whether it links or holds data, and which
// palette it uses.
struct Stored {
    int link;         // -1: holds data
    bool samePalette;  // v1 flag; in version 2 the palette node
    std::size_t palette = 0;
};

// A, A, A, B, A, C (another palette), C, B (the first palette again).
std::vector<SpriteFrame> Sequence() {
    // a and b share palette seed 1 but differ in size and pixels, while c uses seed 7.
    const SpriteFrame a = MakeSprite(3, 2, 1, 1), b = MakeSprite(5, 4, 2, 1), c = MakeSprite(2, 2, 3, 7);
    return {a, a, a, b, a, c, c, b};
}

TEST(SpriteArchive, Version1LinksOnlyToThePreviousSpriteAndCarriesEachNewPalette) {
    const auto sprites = Sequence();
    const SffArchive archive = EncodeSff(sprites, SffVersion::V1);
    const std::string& b = archive.bytes;
    // The first 16 bytes are the signature, then zero padding, then the version bytes.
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
        // Subheaders form a chain: each holds the offset of the next, which is its own offset + 32
        // + its data length, and the last holds 0.
        EXPECT_EQ(next, i + 1 == sprites.size() ? 0 : at + 32 + length);
        EXPECT_EQ((std::array{S16(b, at + 8), S16(b, at + 10), U16(b, at + 12), U16(b, at + 14)}),
                  (std::array{sprites[i].axisX, sprites[i].axisY, sprites[i].group, sprites[i].image}));
        // A sprite that holds its own data writes 0 in the link field.
        EXPECT_EQ(U16(b, at + 16), std::max(expected[i].link, 0));
        EXPECT_EQ(b[at + 18], expected[i].samePalette ? 1 : 0);
        if (expected[i].link >= 0) {
            EXPECT_EQ(length, 0u);
        } else {
            // Without its palette the PCX takes the shared one back, as readers do.
            std::string pcx = b.substr(at + 32, length);
            // A 1-by-1 PCX is a 128-byte header and one data byte, so everything from byte 129 on
            // is the 769-byte palette trailer. Appending it makes a complete PCX.
            if (expected[i].samePalette) pcx += formats::EncodePcx8(1, 1, {0}, sprites[i].palette).substr(129);
            const auto image = formats::DecodePcx(pcx, "sprite");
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
        // A byte whose top two bits are 01 starts a run of (byte & 0x3F) copies of the next byte;
        // any other byte stands for itself. data.at throws if a run byte is the last byte.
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
    // Two 16-byte palette nodes start at 512, and the sprite table follows them directly.
    EXPECT_EQ(spriteTable, 512u + 2 * 16);
    EXPECT_EQ(U32(b, 40), sprites.size());
    // The literal data block follows the 28-byte sprite nodes and runs to the end of the file.
    EXPECT_EQ(literal, spriteTable + 28 * sprites.size());
    EXPECT_EQ(literal + U32(b, 56), b.size());
    EXPECT_EQ(U32(b, 60), b.size());
    EXPECT_EQ(U32(b, 64), 0u);
    // Palette nodes: the character's palette 1,1 first.
    EXPECT_EQ((std::array{U16(b, 512), U16(b, 514), U16(b, 516), U16(b, 512 + 16), U16(b, 514 + 16)}),
              (std::array{1, 1, 256, 2, 1}));
    for (std::size_t p = 0; p < 2; ++p) {
        // A node's colour offset is relative to the literal block. Each colour takes four bytes,
        // the fourth being zero.
        const std::size_t colours = literal + U32(b, 512 + 16 * p + 8);
        const auto& palette = sprites[p == 0 ? 0 : 5].palette;
        for (int k = 0; k < 256; ++k) {
            ASSERT_EQ(static_cast<std::uint8_t>(b[colours + 4 * k]), palette[k].red);
            ASSERT_EQ(b[colours + 4 * k + 3], 0);
        }
    }
    // Version 2 links a repeat to the stored sprite of its own run, so sprite 2 links to 0.
    // Sprites 4 and 7 repeat earlier sprites that are not their neighbours and are stored again.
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
        // The data starts with the decoded pixel count, 6 for the 3-by-2 sprite, followed by the
        // RLE8 bytes.
        EXPECT_EQ(U32(b, literal + offset), sprites[i].indices.size());
        EXPECT_EQ(DecodeRle8(b.substr(literal + offset + 4, length - 4)), sprites[i].indices);
    }
    EXPECT_EQ(archive.stored, 5);
    EXPECT_EQ(archive.linked, 3);
}

TEST(SpriteArchive, Rle8RoundTripsRunsAndTheValuesThatLookLikeRuns) {
    // The bytes 0x40 to 0x7F would read as run markers, so the encoder has to wrap them; an empty
    // input must give empty output.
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
    // A zero width, and a pixel count that falls short of width * height, are both refused by each
    // version.
    SpriteFrame empty = MakeSprite(1, 1, 1, 1);
    empty.width = 0;
    SpriteFrame mismatched = MakeSprite(2, 2, 1, 1);
    mismatched.indices.pop_back();
    for (const SpriteFrame& s : {empty, mismatched}) {
        EXPECT_THROW(EncodeSff(std::span(&s, 1), SffVersion::V1), Error);
        EXPECT_THROW(EncodeSff(std::span(&s, 1), SffVersion::V2), Error);
    }
}

// Past 65,536 sprites a link index no longer fits its 16 bits: A and B alternate over indices 0 to
// 65535, a copy of B follows (a link to 65535 still fits), then C twice (a link to 65537 does not,
// so the second C is stored again).
TEST(SpriteArchive, LinksBeyondSixteenBitsAreStoredInstead) {
    // The three sprites differ only in their single pixel, so they are equal only to copies of
    // themselves.
    SpriteFrame a = MakeSprite(1, 1, 1, 1), b = a, c = a;
    b.indices = {2};
    c.indices = {3};
    for (const SffVersion version : {SffVersion::V1, SffVersion::V2}) {
        SCOPED_TRACE(version == SffVersion::V1 ? "version 1" : "version 2");
        SffBuilder builder(version);
        // Encoding the two pictures once lets 65,536 Add calls reuse them. Alternating a and b
        // leaves no two neighbours equal, so none of these sprites link.
        const auto pa = EncodePicture(1, 1, a.indices, a.palette, version);
        const auto pb = EncodePicture(1, 1, b.indices, b.palette, version);
        for (int i = 0; i < 65536; ++i) builder.Add(a, i % 2 == 0 ? pa : pb, "s");
        builder.Add(b, "s");
        builder.Add(c, "s");
        builder.Add(c, "s");
        const SffArchive archive = builder.Finish();
        EXPECT_EQ(archive.linked, 1);
        // Of the 65,539 sprites only the copy of b at index 65536 links, to 65535; the other
        // 65,538 are stored.
        EXPECT_EQ(archive.stored, 65538);
        const std::string& bytes = archive.bytes;
        // (link field, data length) of the last three sprites.
        std::vector<std::pair<int, std::uint32_t>> last;
        if (version == SffVersion::V1) {
            // Version 1 has no table of sprites, so the test follows the chain of next offsets
            // from 512 until it reads 0.
            for (std::size_t at = 512, i = 0; at != 0 && at < bytes.size(); ++i) {
                if (i >= 65536) last.emplace_back(U16(bytes, at + 16), U32(bytes, at + 4));
                at = U32(bytes, at);
            }
        } else {
            for (std::size_t i = 65536; i < 65539; ++i) {
                const std::size_t at = U32(bytes, 36) + 28 * i;
                last.emplace_back(U16(bytes, at + 12), U32(bytes, at + 20));
            }
        }
        ASSERT_EQ(last.size(), 3u);
        EXPECT_EQ(last[0], (std::pair<int, std::uint32_t>{65535, 0}));
        EXPECT_EQ(last[1].first, 0);
        EXPECT_EQ(last[2].first, 0);
        EXPECT_GT(last[2].second, 0u);
    }
}

// Version 2 palette indices are 16 bits: 65,536 distinct palettes fit, the next is refused by name
// and leaves the archive as it was.
TEST(SpriteArchive, AVersion2ArchiveHoldsAtMost65536Palettes) {
    SffBuilder builder(SffVersion::V2);
    SpriteFrame sprite = MakeSprite(1, 1, 1, 1);
    const auto withPalette = [&sprite](int n) {
        // Entry 1 takes the low three bytes of n, so n from 0 to 65535 gives 65,536 distinct
        // palettes.
        sprite.palette[1] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16), 0};
    };
    for (int n = 0; n < 65536; ++n) {
        withPalette(n);
        builder.Add(sprite, "s");
    }
    withPalette(65536);
    try {
        builder.Add(sprite, "pic/x.pcx (list line 9)");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
        // Palettes are counted from 1 in the message, so the refused one is palette 65537.
        EXPECT_EQ(e.description(), "Overflow: pic/x.pcx (list line 9) brings palette 65537; a version 2.00 sprite "
                                   "archive holds at most 65536 palettes");
    }
    // This palette was already added as number 65535, so it is reused and no new node is needed.
    withPalette(65535);
    builder.Add(sprite, "s");  // a palette seen before
    const std::string bytes = builder.Finish().bytes;
    EXPECT_EQ(U32(bytes, 48), 65536u);
    // The refused Add left no sprite behind: 65,536 sprites plus this one make 65,537.
    EXPECT_EQ(U32(bytes, 40), 65537u);
    const std::size_t node = 512 + 16 * 65535;
    EXPECT_EQ((std::array{U16(bytes, node), U16(bytes, node + 2), static_cast<int>(U32(bytes, node + 8) / 1024)}),
              (std::array{2, 65535, 65535}));
    const std::size_t spriteTable = U32(bytes, 36);
    EXPECT_EQ(U16(bytes, spriteTable + 28 * 65535 + 24), 65535);
    EXPECT_EQ(U16(bytes, spriteTable + 28 * 65536 + 24), 65535);
}

TEST(SpriteArchive, NumbersNoFieldHoldsAreRefusedByName) {
    const struct {
        // A pointer to member lets each case set a different field of the second sprite.
        std::int32_t SpriteFrame::*field;
        std::int32_t value;
        const char* said;
    } cases[] = {
        {&SpriteFrame::group, 65536, "sprite 2: the group number 65536 is outside 0 to 65535"},
        {&SpriteFrame::image, -1, "sprite 2: the image number -1 is outside 0 to 65535"},
        {&SpriteFrame::axisX, 32768, "sprite 2: the axis x 32768 is outside -32768 to 32767"},
        {&SpriteFrame::axisY, -32769, "sprite 2: the axis y -32769 is outside -32768 to 32767"},
    };
    for (const auto& c : cases) {
        std::vector<SpriteFrame> sprites = {MakeSprite(1, 1, 1, 1), MakeSprite(1, 1, 1, 1)};
        // Only the second sprite is out of range, and the messages count sprites from 1, so it is
        // named "sprite 2". Each value lies just one beyond its field's range.
        sprites[1].*c.field = c.value;
        for (const SffVersion version : {SffVersion::V1, SffVersion::V2}) {
            try {
                EncodeSff(sprites, version);
                ADD_FAILURE() << c.said;
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), kErrOverflow);
                EXPECT_NE(e.description().find(c.said), std::string::npos) << e.description();
            }
        }
    }
}

// ---- building from a list of frame files ----

class ListBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("tev-listbuild-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "pic");
        // The same generators as the expected sprites, so frames read back from these files can be
        // compared with EncodeSff's output.
        a = MakeSprite(3, 2, 1, 1);
        b = MakeSprite(2, 2, 2, 5);
        WriteFileAtomically(root / "pic" / "a.pcx", formats::EncodePcx8(a.width, a.height, a.indices, a.palette), "a");
        WriteFileAtomically(root / "pic" / "b.pcx", formats::EncodePcx8(b.width, b.height, b.indices, b.palette), "b");
    }
    void TearDown() override {
        // A test changes the current folder, so it must be restored before root is removed.
        std::filesystem::current_path(cwd);
        std::filesystem::remove_all(root);
    }
    std::string Entry(const std::string& name, int image) const {
        // The entry gives group 1, image n, axis x -n and axis y n * 1000, matching how expected
        // sprites are numbered.
        return name + "\n1\n" + std::to_string(image) + "\n" + std::to_string(-image) + "\n" + std::to_string(image * 1000) + "\n";
    }
    SffArchive Build(const std::string& list, const std::filesystem::path& listPath, SffBuildOptions options = {}) {
        WriteFileAtomically(listPath, list, "list");
        // The list's display name "pic/l.txt" is what error messages use for the list and the
        // frames named relative to it.
        return BuildSffFromList(ReadSpriteListFile(listPath, "pic/l.txt"), listPath, "pic/l.txt", SffVersion::V2, options);
    }

    std::filesystem::path root;
    std::filesystem::path cwd = std::filesystem::current_path();
    SpriteFrame a, b;
};

// Names in other letter case, a list named bare in the current folder, a file named again further on,
// and an absolute name all give the archive of the pictures themselves.
TEST_F(ListBuildTest, FramesAreFoundInAnyCaseFromAnyListNameAndReadOnce) {
    std::vector<SpriteFrame> expected = {a, a, b, a, b};
    for (int i = 0; i < 5; ++i) {
        expected[static_cast<std::size_t>(i)].image = i + 1;
        expected[static_cast<std::size_t>(i)].axisX = -(i + 1);
        expected[static_cast<std::size_t>(i)].axisY = (i + 1) * 1000;
    }
    const std::string bytes = EncodeSff(expected, SffVersion::V2).bytes;
    const std::string list = Entry("A.PCX", 1) + Entry("a.pcx", 2) + Entry("B.Pcx", 3) + Entry("./a.PCX", 4) +
                             Entry((root / "pic" / "b.pcx").string(), 5);
    EXPECT_EQ(Build(list, root / "pic" / "l.txt").bytes, bytes);
    // With the list named bare as "l.txt", its folder part is empty, and frames must still be
    // found beside it.
    std::filesystem::current_path(root / "pic");
    EXPECT_EQ(Build(list, "l.txt").bytes, bytes);
}

TEST_F(ListBuildTest, ErrorsNameTheFrameAsTheListGivesIt) {
    WriteFileAtomically(root / "pic" / "broken.pcx", "not a picture", "b");
    const std::string absolute = (root / "missing.pcx").string();
    const std::pair<std::string, std::string> cases[] = {
        {Entry(absolute, 1), "File not found: " + absolute + " (list line 1)"},
        {Entry("sub/missing.pcx", 1), "File not found: pic/sub/missing.pcx (list line 1)"},
        // The archive would replace one of the frames: refused before any frame is read.
        {Entry("broken.pcx", 1) + Entry("a.pcx", 2),
         "Bad file name: out.pcx is the frame pic/a.pcx (list line 6); the archive would replace it"},
    };
    for (const auto& [list, said] : cases) {
        try {
            // The options hold the output path, the name to show for it, and an empty last member.
            Build(list, root / "pic" / "l.txt", {root / "pic" / "." / "a.pcx", "out.pcx", {}});
            ADD_FAILURE() << said;
        } catch (const Error& e) {
            EXPECT_EQ(e.description(), said);
        }
    }
}

// ---- animation files ----

TEST(AnimationFile, ElementTimesFollowThePreviewsTicks) {
    // (preview ticks, engine ticks): 15 ms against 1/60 s, rounded, at least 1.
    const std::pair<std::int64_t, std::int32_t> ticks[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 5},
                                                           {6, 5},  {14, 13}, {15, 14}, {100, 90}};
    for (const auto& [preview, engine] : ticks) EXPECT_EQ(EngineTicks(preview), engine) << preview;
    // A very large tick count must not wrap into a negative time.
    EXPECT_GT(EngineTicks(std::int64_t{1} << 40), 0);
    // Frames at 3, 5 and 11 of a period of 10: 2, 6, and 3 + 10 - 11 back round to the first.
    const std::int64_t frames[] = {3, 5, 11};
    EXPECT_EQ(FrameDurations(frames, 10), (std::vector<std::int64_t>{2, 6, 2}));
    EXPECT_TRUE(FrameDurations({}, 10).empty());
}

TEST(AnimationFile, ActionsComeInIncreasingNumberAndMayNotShareOne) {
    std::vector<AirAction> actions = {{220, "kick", {{220, 0, 4, {}, {}}, {220, 1, 3, {}, {}}}, 0},
                                      {5, "stand\xC3\xA9", {{5, 0, 1, {}, {}}}, 0}};
    // Actions are written in increasing number with CR LF ends. The UTF-8 name is turned into
    // Windows-1252 (C3 A9 becomes E9), and each element line reads group, image, 0, 0, time.
    EXPECT_EQ(EncodeAir(actions, "x.ini"),
              "; x.ini\r\n\r\n[Begin Action 5]\r\n; stand\xE9\r\n5, 0, 0, 0, 1\r\n"
              "\r\n[Begin Action 220]\r\n; kick\r\n220, 0, 0, 0, 4\r\n220, 1, 0, 0, 3\r\n");
    actions.push_back({220, "punch", {}, 0});
    try {
        EncodeAir(actions, "x.ini");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrDuplicateKey);
        // A repeated action number is refused with kErrDuplicateKey, and the message quotes both
        // animations' names.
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
    // a, the most common hurt set, becomes Clsn2Default and is not repeated. Element 2 writes its
    // own Clsn2 and Clsn1, and element 3 returns to the default silently. Element 4 writes "Clsn2:
    // 0". Loopstart comes before element 2's box lines, and the time -1 is kept.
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
    // MergeBoxes repeatedly merges the pair whose bounding box adds the least area beyond what
    // they already cover, until at most most boxes remain. For example, three unit boxes merged
    // down to one give 0, 0, 10, 10.
    for (const Case& c : cases) EXPECT_EQ(MergeBoxes(c.boxes, c.most), c.merged);
}

}  // namespace
}  // namespace tev::formats

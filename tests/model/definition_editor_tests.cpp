/*
 * Tests DefinitionEditor, which loads a character definition's bytes and exposes each part's rig
 * (rectangle, center, position, angle, scale and layer). It rewrites only the numbers on the lines
 * that set a changed property, adds a line where none exists, and reports each edit as a note.
 * Both the block dialect (beginpart ... endpart) and the older part.key[n] dialect are covered.
 * ReaderRigs builds expected rigs with the normal reader, so every edit is checked against what
 * the reader then reads. Encoded replays the texts in five encodings, and RandomDefinition
 * generates varied files.
 */
#include "model/definition_editor.h"

#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "model/definition_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace tev::model {
namespace {

namespace fs = std::filesystem;

// The parts as the normal reader reads the bytes.
std::vector<PartRig> ReaderRigs(const std::string& bytes) {
    // Runs the full reader over the decoded lines and copies each part's defined values. Parts are
    // indexed from 1, so part i lands at index i - 1.
    auto model = std::make_unique<CharacterModel>();
    ViewState view;
    ErrorReport report;
    const DefinitionInfo info =
        ReadDefinitionLines(*model, view, report, SplitLines(DecodeText(bytes).text), "chars/t.ini");
    std::vector<PartRig> rigs;
    for (int i = 1; i <= model->PartCount; ++i) {
        const PartType& p = model->Part[i];
        PartRig rig;
        rig.rect = {p.rectXDef, p.rectYDef, p.rectWDef, p.rectHDef};
        rig.center = {p.centerXDef, p.centerYDef};
        // The position is taken from DefinitionInfo's definedOffset by part number, not from the
        // part itself.
        rig.pos = info.definedOffset[static_cast<std::size_t>(i)];
        rig.angle = p.posA;
        rig.scale = {p.scaleXDef, p.scaleYDef};
        rig.layer = p.layerDef;
        rigs.push_back(rig);
    }
    return rigs;
}

// Uses the same layout as ReaderRigs, so the two vectors compare element by element.
std::vector<PartRig> EditorRigs(const DefinitionEditor& editor) {
    std::vector<PartRig> rigs;
    for (int i = 1; i <= editor.PartCount(); ++i) rigs.push_back(editor.Rig(i));
    return rigs;
}

enum class Encoding { Utf8, Utf8Mark, Utf16LEMark, Utf16LE, Utf16BEMark };

// Gives five byte forms of one text. The big-endian form swaps each byte pair of the little-endian
// one and prefixes the FE FF mark. The last return serves only values outside the five.
std::string Encoded(const std::string& text, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8: return text;
        case Encoding::Utf8Mark: return "\xEF\xBB\xBF" + text;
        case Encoding::Utf16LEMark: return EncodeUtf16LE(text, true);
        case Encoding::Utf16LE: return EncodeUtf16LE(text, false);
        case Encoding::Utf16BEMark: {
            std::string bytes = EncodeUtf16LE(text, false);
            // The k + 1 bound keeps the swap off an unpaired last byte.
            for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) std::swap(bytes[k], bytes[k + 1]);
            return "\xFE\xFF" + bytes;
        }
    }
    return text;
}

constexpr std::array<Encoding, 5> kEncodings = {Encoding::Utf8, Encoding::Utf8Mark, Encoding::Utf16LEMark,
                                                Encoding::Utf16LE, Encoding::Utf16BEMark};

// Every definition in the tree that the reader loads reads back unchanged through the editor, gives
// the reader's values, and each property changed and set back restores the bytes.
TEST(DefinitionEditor, EveryDefinitionInTheTreeStaysByteForByte) {
    // Every .ini file under the three folders, except paths containing caption, takes one of two
    // routes. Either the reader and the editor both refuse it with the same error number, or it
    // loads and must pass the checks that follow.
    const fs::path root = TEV_SOURCE_DIR;
    int loaded = 0;
    for (const fs::path& folder : {root / "data/chars", root / "tests/data", root / "fuzz/seeds/definition"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string path = entry.path().string();
            if (entry.path().extension() != ".ini" || path.find("caption") != std::string::npos) continue;
            const std::string bytes = ReadFileBytes(entry.path(), entry.path().string());
            std::vector<PartRig> expected;
            try {
                expected = ReaderRigs(bytes);
            } catch (const Error& e) {
                try {
                    DefinitionEditor refused(bytes, "chars/t.ini");
                    ADD_FAILURE() << entry.path() << " loads in the editor but not in the reader";
                } catch (const Error& again) {
                    EXPECT_EQ(again.number(), e.number()) << entry.path();
                }
                continue;
            }
            ++loaded;
            DefinitionEditor editor(bytes, "chars/t.ini");
            // Loading alone must not alter a byte, and the editor must report exactly the reader's
            // rigs.
            EXPECT_EQ(editor.Bytes(), bytes) << entry.path();
            ASSERT_EQ(EditorRigs(editor), expected) << entry.path();
            for (int i = 1; i <= editor.PartCount(); ++i) {
                const PartRig rig = editor.Rig(i);
                // Setting the rig a part already has must produce no notes.
                EXPECT_TRUE(editor.SetRig(i, rig).empty());
                PartRig moved = rig;
                // Every property moves at once, including scale Y to 1.25, so lines may have to be
                // added as well as rewritten.
                moved.rect[0] += 1;
                moved.center[1] -= 2;
                moved.pos[0] += 3;
                moved.angle += 12.5f;
                moved.scale[1] = 1.25f;
                moved.layer += 1;
                try {
                    editor.SetRig(i, moved);
                } catch (const Error&) {
                    continue;  // a part without a block to add lines to, or a value at the end of its range
                }
                // Part i is at index i - 1 of the reader's vector.
                EXPECT_EQ(ReaderRigs(editor.Bytes())[static_cast<std::size_t>(i - 1)], moved) << path << " " << i;
                editor.SetRig(i, rig);
                // Setting the original rig back must remove any added lines and restore the exact
                // bytes.
                EXPECT_EQ(editor.Bytes(), bytes) << entry.path() << " part " << i;
            }
        }
    }
    // At least eight files must load, so a tree where nothing loads cannot pass.
    EXPECT_GE(loaded, 8);
}

// Block dialect with CRLF endings, padded keys, comments, a tab and the key case Layer. Part 1 has
// no scale line and part 2 has no layer line. &H1F reads as 31 and the spaced "1 2" as 12, as the
// notes below show.
constexpr const char* kBlock =
    "tev v1.00\r\n"
    "beginpart[0]\r\n"
    "  res = a.bmp\r\n"
    "  max = 2\r\n"
    "  beginpart[1] Body      ; the body\r\n"
    "    Layer  = 1\r\n"
    "    rect   = 68, 4, 24, 28   ; x, y, w, h\r\n"
    "    center =\t20,50\r\n"
    "    pos    = 3, 4\r\n"
    "  endpart\r\n"
    "  beginpart[2] head\r\n"
    "    pos = &H1F, 1 2, 0, 90.5\r\n"
    "  endpart\r\n"
    "endpart\r\n";

constexpr const char* kOlder =
    "part.res[0] = a.bmp\n"
    "part.max[0] = 2\n"
    "Part.Name[1]    = body\n"
    "Part.Rect.X[1]  = 68 ; left\n"
    "Part.Rect.W[1]  = 24\r\n"
    "Part.Pos.A[1]   = 1.5\r"
    "part.name[2] = head\n"
    "part.center.y[2] = 7\n"
    "part.anim[a]\n"
    "part.rect.x[2] = 99\n"
    ")\n";

// The label is what, and expected is a piece that must appear in the decoded text after the edit.
// Note is the exact text of the single note, with line numbers counted from 1.
struct EditCase {
    const char* what;
    const char* text;
    std::int32_t part;
    void (*change)(PartRig&);
    const char* expected;
    const char* note;
};

// Each property in each dialect: the bytes after the edit, and the note.
const std::vector<EditCase> kEditCases = {
    {"rect x", kBlock, 1, [](PartRig& r) { r.rect[0] = 70; },
     "    rect   = 70, 4, 24, 28   ; x, y, w, h\r\n", "line 7: rect 68, 4, 24, 28 -> 70, 4, 24, 28"},
    {"center with a tab", kBlock, 1, [](PartRig& r) { r.center = {-3, 50}; },
     "    center =\t-3,50\r\n", "line 8: center 20, 50 -> -3, 50"},
    {"angle added to a two-number pos", kBlock, 1, [](PartRig& r) { r.angle = 45.25f; },
     "    pos    = 3, 4, 0, 45.25\r\n", "line 9: angle 0 -> 45.25"},
    {"hex kept, spaced number replaced", kBlock, 2, [](PartRig& r) { r.pos[1] = -5; },
     "    pos = &H1F, -5, 0, 90.5\r\n", "line 12: pos 31, 12 -> 31, -5"},
    {"scale added in the block, key case of the file", kBlock, 1, [](PartRig& r) { r.scale = {2.0f, 0.3333f}; },
     "    pos    = 3, 4\r\n    Scale  = 2, 0.3333\r\n  endpart\r\n", "line 10: scale 1, 1 -> 2, 0.3333 (a line added)"},
    {"layer added to a block without one", kBlock, 2, [](PartRig& r) { r.layer = 3; },
     "    pos = &H1F, 1 2, 0, 90.5\r\n    Layer = 3\r\n", "line 13: layer 0 -> 3 (a line added)"},
    {"older rect x keeps its comment", kOlder, 1, [](PartRig& r) { r.rect[0] = 5; },
     "Part.Rect.X[1]  = 5 ; left\n", "line 4: rect 68, 0, 24, 0 -> 5, 0, 24, 0"},
    {"older angle", kOlder, 1, [](PartRig& r) { r.angle = -0.125f; },
     "Part.Pos.A[1]   = -0.125\r", "line 6: angle 1.5 -> -0.125"},
    {"older rect y added after the part's last line", kOlder, 1, [](PartRig& r) { r.rect[1] = 8; },
     "Part.Pos.A[1]   = 1.5\rPart.Rect.Y[1]  = 8\rpart.name[2]",
     "line 7: rect 68, 0, 24, 0 -> 68, 8, 24, 0 (a line added)"},
    {"older line in an animation block is not the part's", kOlder, 2, [](PartRig& r) { r.rect[0] = 4; },
     "part.center.y[2] = 7\nPart.Rect.X[2] = 4\npart.anim[a]\npart.rect.x[2] = 99\n",
     "line 9: rect 0, 0, 0, 0 -> 4, 0, 0, 0 (a line added)"},
};

// Runs each case in each of the five encodings. The edit must give one note that is not a repeat,
// text containing the expected piece, rigs on which the reader and editor agree, and the same
// encoding. Setting the original rig back must then undo the edit byte for byte.
TEST(DefinitionEditor, EachPropertyChangesOnlyItsNumbersInEveryEncoding) {
    for (const EditCase& c : kEditCases) {
        for (const Encoding encoding : kEncodings) {
            SCOPED_TRACE(std::string(c.what) + ", encoding " + std::to_string(static_cast<int>(encoding)));
            const std::string original = Encoded(c.text, encoding);
            DefinitionEditor editor(original, "chars/t.ini");
            PartRig rig = editor.Rig(c.part);
            c.change(rig);
            const std::vector<EditNote> notes = editor.SetRig(c.part, rig);
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].text, c.note);
            EXPECT_FALSE(notes[0].repeatedProperty);
            EXPECT_TRUE(editor.Changed());
            // The expected piece stands where the unchanged text around it says.
            const std::string text = DecodeText(editor.Bytes()).text;
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
            EXPECT_EQ(ReaderRigs(editor.Bytes())[static_cast<std::size_t>(c.part - 1)], rig);
            EXPECT_EQ(editor.Rig(c.part), rig);
            EXPECT_EQ(DecodeText(editor.Bytes()).encoding, DecodeText(original).encoding);
            // The original rig comes from a fresh editor over the original bytes, because rig now
            // holds the edited values.
            const auto back = editor.SetRig(c.part, DefinitionEditor(original, "chars/t.ini").Rig(c.part));
            ASSERT_EQ(back.size(), 1u);
            const bool added = std::string(c.note).find("(a line added)") != std::string::npos;
            // Undoing an edit must report the added line's removal exactly when the edit added a
            // line.
            EXPECT_EQ(back[0].text.find("(the added line removed)") != std::string::npos, added) << back[0].text;
            EXPECT_EQ(editor.Bytes(), original);
            EXPECT_FALSE(editor.Changed());
        }
    }
}

TEST(DefinitionEditor, RepeatedPropertyIsEditedWhereItCounts) {
    DefinitionEditor editor(
        "tev v1.00\nbeginpart[0]\nmax = 1\nbeginpart[1] a\nlayer = 1\nrect = 1, 2, 3, 4\nlayer = 2\nendpart\nendpart",
        "chars/t.ini");
    EXPECT_EQ(editor.Rig(1).layer, 2);
    PartRig rig = editor.Rig(1);
    rig.layer = 9;
    const auto notes = editor.SetRig(1, rig);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].repeatedProperty);
    EXPECT_EQ(notes[0].line, 7);
    // rfind with start 0 only tests that the note begins with this text.
    EXPECT_EQ(notes[0].text.rfind("line 7: layer 2 -> 9 (layer is set on more than one line: also on line 5", 0), 0u)
        << notes[0].text;
    EXPECT_EQ(editor.Bytes(),
              "tev v1.00\nbeginpart[0]\nmax = 1\nbeginpart[1] a\nlayer = 1\nrect = 1, 2, 3, 4\nlayer = 9\nendpart\n"
              "endpart");
}

TEST(DefinitionEditor, PartsAndRefusals) {
    // The second block's number lies beyond the part count: it is no part, and its endpart closes the
    // character's block, so the third block's lines belong to no part.
    DefinitionEditor editor(
        "tev v1.00\nbeginpart[0]\nmax = 1\nbeginpart[1] Arm\nlayer = 1\nendpart\nbeginpart[5] x\nlayer = 7\nendpart\n"
        "beginpart[1] y\nlayer = 8\nendpart\n",
        "chars/t.ini");
    EXPECT_EQ(editor.PartCount(), 1);
    EXPECT_EQ(editor.Rig(1).layer, 1);
    // FindPart takes a number or a name, ignoring surrounding spaces and letter case. y belongs to
    // no part, and 2 is beyond the count.
    EXPECT_EQ(editor.FindPart("1"), 1);
    EXPECT_EQ(editor.FindPart(" ARM "), 1);
    EXPECT_EQ(editor.FindPart("y"), 0);
    EXPECT_EQ(editor.FindPart("2"), 0);
    const std::string before = editor.Bytes();
    struct Refusal {
        std::int32_t part;
        void (*change)(PartRig&);
        std::int32_t number;
    };
    // Parts 0 and 2 are out of range for a one-part file. A negative height, an infinite angle and
    // a NaN scale overflow. After each refusal the bytes stay as they were.
    const std::vector<Refusal> refusals = {
        {2, [](PartRig&) {}, kErrIndexOutOfRange},
        {0, [](PartRig&) {}, kErrIndexOutOfRange},
        {1, [](PartRig& r) { r.rect[3] = -1; }, kErrOverflow},
        {1, [](PartRig& r) { r.angle = std::numeric_limits<float>::infinity(); }, kErrOverflow},
        {1, [](PartRig& r) { r.scale[0] = std::numeric_limits<float>::quiet_NaN(); }, kErrOverflow},
    };
    for (const Refusal& refusal : refusals) {
        PartRig rig = editor.Rig(1);
        refusal.change(rig);
        try {
            editor.SetRig(refusal.part, rig);
            ADD_FAILURE() << "part " << refusal.part << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), refusal.number);
        }
        EXPECT_EQ(editor.Bytes(), before);
    }
    // Empty text is refused at construction.
    EXPECT_THROW(DefinitionEditor("", "chars/t.ini"), Error);
    // The second part has no block that a layer line could go into.
    DefinitionEditor blockless("tev v1.00\nbeginpart[0]\nmax = 2\nbeginpart[1] a\nendpart\nendpart", "chars/t.ini");
    PartRig layered = blockless.Rig(2);
    layered.layer = 1;
    try {
        blockless.SetRig(2, layered);
        ADD_FAILURE() << "a layer line added outside any block";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrBadFileContent);
    }
    // The refused edit leaves nothing marked as changed.
    EXPECT_FALSE(blockless.Changed());

    // UTF-8 without a mark that holds a byte UTF-8 does not allow reads as UTF-16 at an even length.
    const std::string odd = "tev v1.00\nbeginpart[0]\nmax = 1\nbeginpart[1] a\nlayer = 1 ; \xFF\nendpart\nendpart";
    // The length is odd. Raising layer 1 to 10 adds a byte and makes it even, so that edit is
    // refused and the layer stays 1. Layer 7 keeps the length odd and is accepted.
    ASSERT_EQ(odd.size() % 2, 1u);
    DefinitionEditor latin(odd, "chars/t.ini");
    PartRig rig = latin.Rig(1);
    rig.layer = 10;
    EXPECT_THROW(latin.SetRig(1, rig), Error);
    EXPECT_EQ(latin.Rig(1).layer, 1);
    rig.layer = 7;
    latin.SetRig(1, rig);
    EXPECT_EQ(ReaderRigs(latin.Bytes())[0].layer, 7);
}

TEST(DefinitionEditor, SaveKeepsTheFirstVersionAsBak) {
    // The folder is cleared first, so an earlier run's c.bak cannot satisfy the check.
    const fs::path folder = fs::path(testing::TempDir()) / "definition_editor_save";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "c.ini";
    const std::string original = "tev v1.00\nbeginpart[0]\nmax = 1\nbeginpart[1] a\nlayer = 1\nendpart\nendpart\n";
    std::ofstream(file, std::ios::binary) << original;
    DefinitionEditor editor = DefinitionEditor::Open(file, "chars/c.ini");
    PartRig rig = editor.Rig(1);
    for (const std::int32_t layer : {2, 3}) {
        rig.layer = layer;
        editor.SetRig(1, rig);
        editor.Save(file);
        EXPECT_FALSE(editor.Changed());
        EXPECT_EQ(ReadFileBytes(file, "c"), editor.Bytes());
        // c.bak keeps the bytes that were there before the first save, so the second save does not
        // replace it with the layer 2 version.
        EXPECT_EQ(ReadFileBytes(folder / "c.bak", "bak"), original);
    }
    // Saving into a missing folder throws.
    EXPECT_THROW(editor.Save(folder / "missing" / "c.ini"), Error);
    fs::remove_all(folder);
}

// Random definitions of both dialects with odd spacing, comments, mixed line ends, tabs, letter
// case and repeated lines: every edit reads back through the reader as the values set, changes
// only the lines its notes name, and setting the values back restores the bytes.
class RandomDefinition {
public:
    // Each seed gives one fixed text.
    explicit RandomDefinition(std::uint32_t seed) : random_(seed) {}

    // Builds a definition with the given number of parts in the block or older dialect. Every file
    // ends with the same one-key animation block, whose lines must come through each edit
    // unchanged.
    std::string Make(bool block, int parts) {
        text_.clear();
        if (block) Line("tev v1.00");
        Line(Pick({"; a character", "", "  ;;"}));
        if (block) Line(Blank() + "beginpart[0]" + Comment());
        Line(Key(block ? "max" : "part.max[0]") + Spaced("=") + std::to_string(parts) + Comment());
        for (int i = 1; i <= parts; ++i) block ? BlockPart(i) : OlderPart(i);
        if (block) Line("endpart");
        Line("part.anim[a]");
        Line("(1), 10, 2, 5");
        Line(")");
        return text_;
    }

private:
    void BlockPart(int i) {
        Line(Blank() + Key("beginpart") + "[" + std::to_string(i) + "] p" + std::to_string(i) + Comment());
        for (const char* key : {"rect", "center", "pos", "scale", "layer", "parent"}) {
            // A key is skipped with chance 1/5. Otherwise it is written twice with chance 1/4,
            // else once, so repeated properties come up.
            const int times = Number(0, 4) == 0 ? 0 : Number(0, 3) == 0 ? 2 : 1;
            for (int t = 0; t < times; ++t) {
                // rect and pos take 1 to 4 numbers and the others 1 or 2. Only scale and pos's
                // fourth number, the angle, get fractions, and parent is always 0.
                const int count = std::string(key) == "rect" || std::string(key) == "pos" ? Number(1, 4) : Number(1, 2);
                std::string values;
                for (int k = 0; k < count; ++k) {
                    const bool real = std::string(key) == "scale" || (std::string(key) == "pos" && k == 3);
                    values += (k > 0 ? Spaced(",") : "") + Value(real);
                }
                if (std::string(key) == "parent") values = "0";
                Line(Blank() + Key(key) + Spaced("=") + values + Comment());
            }
        }
        Line(Blank() + "endpart" + Comment());
    }

    void OlderPart(int i) {
        Line(Key("part.name") + "[" + std::to_string(i) + "]" + Spaced("=") + "p" + std::to_string(i));
        for (const char* key : {"part.rect.x", "part.rect.y", "part.rect.w", "part.rect.h", "part.center.x",
                                "part.center.y", "part.pos.x", "part.pos.y", "part.pos.a", "part.scale.x",
                                "part.scale.y", "part.layer"}) {
            // Here a key is skipped with chance 1/4, and when kept it is written twice with chance
            // 1/5.
            const int times = Number(0, 3) == 0 ? 0 : Number(0, 4) == 0 ? 2 : 1;
            for (int t = 0; t < times; ++t) {
                Line(Blank() + Key(key) + "[" + std::to_string(i) + "]" + Spaced("=") +
                     Value(std::string(key) == "part.pos.a" || std::string(key).find("scale") != std::string::npos) +
                     Comment());
            }
        }
    }

    // Half the lines end in CRLF, a quarter in LF and a quarter in a bare CR.
    void Line(const std::string& line) { text_ += line + Pick({"\r\n", "\r\n", "\n", "\r"}); }
    std::string Blank() { return Pick({"", " ", "  ", "\t", " \t "}); }
    std::string Spaced(const std::string& s) { return Pick({"", " ", "  "}) + s + Pick({"", " ", "\t"}); }
    std::string Comment() { return Pick({"", "", " ; note, 1, 2", ";x=3"}); }
    // One key in four is upper-cased.
    std::string Key(std::string key) {
        if (Number(0, 3) == 0) {
            for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return key;
    }
    // v lies in -300..300. The forms are a .25 fraction for reals, &H with v's last digit when v
    // is not negative, digits split by a space (123 becomes "12 3"), trailing letters (45abc), or
    // plain; cases 4 and 5 both give plain.
    std::string Value(bool real) {
        const int v = Number(-300, 300);
        switch (Number(0, 5)) {
            case 0: return real ? std::to_string(v) + ".25" : std::to_string(v);
            case 1: return v >= 0 ? "&H" + std::to_string(v % 10) : std::to_string(v);
            case 2: return v >= 10 ? std::to_string(v / 10) + " " + std::to_string(v % 10) : std::to_string(v);
            case 3: return std::to_string(v) + "abc";
            default: return std::to_string(v);
        }
    }
    std::string Pick(std::initializer_list<const char*> choices) {
        return *(choices.begin() + Number(0, static_cast<int>(choices.size()) - 1));
    }
    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::mt19937 random_;
    std::string text_;
};

// Runs 300 rounds, with the dialect alternating by round parity, the encoding cycling through the
// five and 1 to 5 parts. Each round makes two random edits checked against the reader, then
// restores every part.
TEST(DefinitionEditor, RandomDefinitionsReadBackAsEdited) {
    std::mt19937 random(2028);
    const auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RandomDefinition generator(static_cast<std::uint32_t>(round));
        const std::string original = Encoded(generator.Make(round % 2 == 0, number(1, 5)), kEncodings[round % 5]);
        DefinitionEditor editor(original, "chars/t.ini");
        std::vector<PartRig> rigs = ReaderRigs(original);
        ASSERT_EQ(EditorRigs(editor), rigs);
        const std::vector<PartRig> before = rigs;
        for (int edit = 0; edit < 2; ++edit) {
            const auto part = static_cast<std::size_t>(number(0, static_cast<int>(rigs.size()) - 1));
            PartRig& rig = rigs[part];
            // A rectangle of negative size (which the reader takes) may stay, but not change.
            if (number(0, 1) == 0 && rig.rect[2] >= 0 && rig.rect[3] >= 0) {
                rig.rect[static_cast<std::size_t>(number(0, 3))] = number(0, 500);
            }
            if (number(0, 1) == 0) rig.center[static_cast<std::size_t>(number(0, 1))] = number(-50, 50);
            if (number(0, 1) == 0) rig.pos[static_cast<std::size_t>(number(0, 1))] = number(-50, 50);
            // Angles in eighths and scales in quarters from 0.25 to 10 are exact in binary
            // floating point.
            if (number(0, 1) == 0) rig.angle = static_cast<float>(number(-3600, 3600)) / 8.0f;
            if (number(0, 1) == 0) {
                rig.scale[static_cast<std::size_t>(number(0, 1))] = static_cast<float>(number(1, 40)) / 4.0f;
            }
            if (number(0, 1) == 0) rig.layer = number(-2, 9);
            const std::vector<std::string> oldLines = SplitLines(DecodeText(editor.Bytes()).text);
            const std::vector<EditNote> notes = editor.SetRig(static_cast<std::int32_t>(part + 1), rig);
            ASSERT_EQ(ReaderRigs(editor.Bytes()), rigs);
            // The line-by-line comparison runs for the first edit only, against the text just
            // before it.
            if (edit > 0) continue;
            // Without the lines added, the new lines match the old ones: those no note names are the
            // same, and those changed keep their key and comment.
            const std::vector<std::string> newLines = SplitLines(DecodeText(editor.Bytes()).text);
            // Note lines count from 1, hence the extra slot. If a line is both changed and added,
            // max keeps the mark for added.
            std::vector<int> named(newLines.size() + 1, 0);  // 1: changed, 2: added
            for (const EditNote& note : notes) {
                const bool added = note.text.find("(a line added)") != std::string::npos;
                int& mark = named[static_cast<std::size_t>(note.line)];
                mark = std::max(mark, added ? 2 : 1);
            }
            // o walks the old lines while n walks the new ones. Added lines have no old partner,
            // each other new line pairs with the next old one, and in the end every old line must
            // be paired.
            std::size_t o = 0;
            for (std::size_t n = 0; n < newLines.size(); ++n) {
                if (named[n + 1] == 2) continue;
                ASSERT_LT(o, oldLines.size());
                const std::string& was = oldLines[o++];
                if (named[n + 1] == 0) {
                    EXPECT_EQ(newLines[n], was);
                } else {
                    // A changed line keeps everything before '=' and everything from ';' on. With
                    // no ';', both tails are empty.
                    EXPECT_EQ(newLines[n].substr(0, newLines[n].find('=')), was.substr(0, was.find('=')));
                    EXPECT_EQ(newLines[n].substr(std::min(newLines[n].size(), newLines[n].find(';'))),
                              was.substr(std::min(was.size(), was.find(';'))));
                }
            }
            EXPECT_EQ(o, oldLines.size());
        }
        // Setting every part back to its first rig must undo both edits byte for byte, along with
        // whatever lines they added.
        for (std::size_t i = 0; i < before.size(); ++i) editor.SetRig(static_cast<std::int32_t>(i + 1), before[i]);
        ASSERT_EQ(editor.Bytes(), original);
    }
}

}  // namespace
}  // namespace tev::model

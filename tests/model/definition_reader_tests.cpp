/*
 * Exercises the character definition reader by feeding it lines, or bytes written to a temporary
 * folder, through ReadDefinitionLines or ReadDefinition, then checking the CharacterModel, the
 * DefinitionInfo and what was reported. The Reader helper holds one model, view and error report
 * and passes the same ones to each read. It collects each shown report as its number and second
 * text line, so tests can count reports after a read. A read that fails throws Error, and the
 * tests check its number and often its description, which names the file and the line. Both
 * dialects are covered: the block dialect opened by the exact title line, and the older one of
 * bracketed keys.
 */
#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "model/definition_reader.h"

#include "malformed_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace tev::model {
namespace {

namespace fs = std::filesystem;

// Reusing a Reader passes the same model and view to the next read, so tests can compare what one
// read leaves with what the next sees; only the collected reports are cleared each time.
struct Reader {
    CharacterModel model;
    ViewState view;
    ErrorReport report;
    std::vector<std::pair<int, std::string>> reports;
    DefinitionInfo info;

    Reader() {
        // Each time the report is shown, its number and ErrText[1], the line saying what to check,
        // are recorded; ErrText[0], the title, is read from report itself afterwards and so holds
        // the last one shown.
        report.onShow = [this](const ErrorReport& r) { reports.emplace_back(r.ErrNumber, r.ErrText[1]); };
    }
    Reader& Read(const std::vector<std::string>& lines) {
        reports.clear();
        // Every read names the file chars/t.ini, which the unclosed-block and index-error messages
        // quote.
        info = ReadDefinitionLines(model, view, report, lines, "chars/t.ini");
        return *this;
    }
    // Returns the number of the Error the read throws, or 0 when it completes; reports shown
    // before a throw stay in reports.
    int ErrorOf(const std::vector<std::string>& lines) {
        try {
            Read(lines);
        } catch (const Error& e) {
            return e.number();
        }
        return 0;
    }
};

const std::vector<std::string> kTwoPartBlock = {
    "tev v1.00",
    "beginpart[0]",
    "res = stand.bmp",
    "max = 2",
    "axis = body",
    "beginpart[1] body",
    "layer = 1",
    "parent = 0",
    "rect = 0, 0, 40, 60",
    "center = 20, 50",
    "pos = 0, 0, 0, 0",
    "endpart",
    "beginpart[2] head",
    "parent = \"body\"",
    "pos = 0, -45, 0, 0",
    "endpart",
    "endpart",
    "part.anim[nod]",
    "2, 10s, 5, 2",
    ")",
};

TEST(BlockDialect, ReadsTheTwoPartExample) {
    Reader r;
    r.Read(kTwoPartBlock);
    const auto& m = r.model;
    EXPECT_EQ(r.info.dialect, Dialect::Block);
    EXPECT_EQ(m.ResName, "stand.bmp");
    EXPECT_EQ(m.PartCount, 2);
    EXPECT_EQ(m.AxisPart, 1);
    EXPECT_TRUE(r.info.showAxisGroup);
    EXPECT_EQ(m.Part[1].name, "body");
    EXPECT_EQ(m.Part[1].layerDef, 1);
    EXPECT_EQ(m.Part[1].rectWDef, 40);
    EXPECT_EQ(m.Part[1].rectHDef, 60);
    EXPECT_EQ(m.Part[1].centerYDef, 50);
    EXPECT_EQ(m.Part[2].name, "head");
    EXPECT_EQ(m.Part[2].parent, 1);
    EXPECT_EQ(m.Pose[2].posY, -45);  // placed below its parent's pivot at the origin
    ASSERT_EQ(m.Anim.size(), 1u);
    EXPECT_EQ(m.Anim[0].name, "nod");
    EXPECT_EQ(m.AnimSet[0].track[2].keyLast, 1);
    EXPECT_TRUE(r.reports.empty());
}

TEST(BlockDialect, PropertiesTakeTheirNumbersByPosition) {
    Reader r;
    r.Read({"tev v1.00", "beginpart[0]", "max = 1", "beginpart[1] arm", "pos = 10, -20, 5, 30",
            "rect = 1, 2", "scale = 1.5, -1", "endpart", "endpart", "part.anim[a]", ")"});
    const auto& p = r.model.Part[1];
    // pos gives x, y, a third number and a fourth one that becomes posA.
    EXPECT_FLOAT_EQ(p.posA, 30.0f);
    // The radius comes from the first two pos numbers: sqrt(10 x 10 + (-20) x (-20)) = sqrt(500),
    // about 22.36.
    EXPECT_FLOAT_EQ(p.radius, std::sqrt(500.0f));
    EXPECT_EQ(p.rectXDef, 1);
    EXPECT_EQ(p.rectYDef, 2);
    // rect gives only two of its four numbers, so width and height stay 0.
    EXPECT_EQ(p.rectWDef, 0);
    EXPECT_EQ(p.rectHDef, 0);
    // scale's first number lands in the definition as scaleXDef, and its second appears in the
    // pose as scaleY.
    EXPECT_EQ(p.scaleXDef, 1.5f);
    EXPECT_EQ(r.model.Pose[1].scaleY, -1.0f);
}

TEST(BlockDialect, AnInvalidPartBlockIsReadAsOuterLines) {
    Reader r;
    r.Read({"tev v1.00", "beginpart[0]", "max = 2", "beginpart[7] ghost", "res = ghost.bmp", "endpart",
            "beginpart[1] lost", "endpart", "res = after.bmp"});
    // Part 7 is not valid: its lines are outer lines, its endpart closes the outer block, and the
    // next part block opens at depth 1, so "lost" is never named.
    EXPECT_EQ(r.model.ResName, "ghost.bmp");
    EXPECT_EQ(r.model.Part[1].name, "");
}

TEST(BlockDialect, NamesDefaultToZeroAndDeeperBlocksAreIgnored) {
    Reader r;
    r.Read({"tev v1.00", "beginpart[0]", "max = 2", "beginpart[2]", "beginpart[9] deep", "layer = 8", "endpart",
            "layer = 3", "endpart", "endpart"});
    // A beginpart with no name gets the name "0"; after the deeper block's endpart the lines again
    // apply to part 2, so its layer is 3.
    EXPECT_EQ(r.model.Part[2].name, "0");
    EXPECT_EQ(r.model.Part[2].layerDef, 3);
}

TEST(DialectSelection, OnlyTheExactTitleSelectsTheBlockDialect) {
    Reader r;
    // A trailing blank or another letter case makes the title an ordinary older-dialect line; the
    // exact title alone selects the block dialect, even with nothing after it.
    EXPECT_EQ(r.Read({"tev v1.00 ", "part.max[0] = 1"}).info.dialect, Dialect::Older);
    EXPECT_EQ(r.Read({"TEV v1.00", "part.max[0] = 1"}).info.dialect, Dialect::Older);
    EXPECT_EQ(r.Read({"tev v1.00"}).info.dialect, Dialect::Block);
}

TEST(OlderDialect, ReadsEveryKey) {
    Reader r;
    // Key names match despite capitals and a blank before the bracket (Part.Layer [1]), part.max[]
    // accepts an empty bracket, and the quoted parent "root" finds the part named "Root"
    // regardless of case.
    r.Read({"; character", "part.res[0] = old.bmp", "part.max[] = 2", "part.axis[0] = Root",
            "part.name[1] = Root", "Part.Layer [1] = 3", "part.rect.x[1] = 1", "part.rect.y[1] = 2",
            "part.rect.w[1] = 30", "part.rect.h[1] = 40", "part.center.x[1] = 5", "part.center.y[1] = 6",
            "part.pos.x[1] = 7", "part.pos.y[1] = 8", "part.pos.a[1] = 12.5", "part.scale.x[1] = 2",
            "part.scale.y[1] = 0.5", "part.name[2] = tip", "part.parent[2] = \"root\"",
            "part.layer[3] = 9", "part.anim[a]", ")"});
    const auto& m = r.model;
    EXPECT_EQ(m.ResName, "old.bmp");
    EXPECT_EQ(m.PartCount, 2);
    EXPECT_EQ(m.AxisPart, 1);
    const auto& p = m.Part[1];
    EXPECT_EQ(p.layerDef, 3);
    EXPECT_EQ(p.rectXDef, 1);
    EXPECT_EQ(p.rectYDef, 2);
    EXPECT_EQ(p.rectWDef, 30);
    EXPECT_EQ(p.rectHDef, 40);
    EXPECT_EQ(p.centerXDef, 5);
    EXPECT_EQ(p.centerYDef, 6);
    EXPECT_EQ(m.Pose[1].posX, 7);
    EXPECT_EQ(m.Pose[1].posY, 8);
    EXPECT_EQ(p.posA, 12.5f);
    EXPECT_EQ(p.scaleXDef, 2.0f);
    EXPECT_EQ(p.scaleYDef, 0.5f);
    EXPECT_EQ(m.Part[2].parent, 1);
    EXPECT_EQ(m.Part[3].layerDef, 0);  // beyond PartCount: dropped
}

TEST(OlderDialect, KeysNeedTheirBracketAndAValidPart) {
    Reader r;
    // Without a bracket, part.max is not read as a key, so PartCount stays 0.
    r.Read({"part.max = 12", "part.anim[a]", ")"});
    EXPECT_EQ(r.model.PartCount, 0);
    r.Read({"part.name[1] = early", "part.max[] = 3", "part.name[2] = late"});
    EXPECT_EQ(r.model.Part[1].name, "");  // tested against the PartCount before "max"
    EXPECT_EQ(r.model.Part[2].name, "late");
}

TEST(PartCount, IsRoundedAndBounded) {
    Reader r;
    // The count is bounded to 1 through 49 and rounded half to even: 2.5 gives 2 and 3.5 gives 4,
    // while 1e300 throws overflow instead of being bounded.
    EXPECT_EQ(r.Read({"tev v1.00", "beginpart[]", "max = 0"}).model.PartCount, 1);
    EXPECT_EQ(r.Read({"tev v1.00", "beginpart[]", "max = 80"}).model.PartCount, 49);
    EXPECT_EQ(r.Read({"tev v1.00", "beginpart[]", "max = 2.5"}).model.PartCount, 2);
    EXPECT_EQ(r.Read({"tev v1.00", "beginpart[]", "max = 3.5"}).model.PartCount, 4);
    EXPECT_EQ(r.ErrorOf({"tev v1.00", "beginpart[]", "max = 1e300"}), kErrOverflow);
}

TEST(PartCount, AndResNameStartAfreshWithEachDefinitionButTheSelectedAnimationStays) {
    Reader r;
    r.Read({"part.max[0] = 5", "part.res[0] = first.bmp", "part.name[1] = a", "part.anim[x]", ")"});
    // CurrentAnim is set by hand between reads to show that the next read leaves it alone.
    r.model.CurrentAnim = 3;
    r.Read({"part.name[4] = d"});
    // A fresh Reader gives the values the second read must match, so nothing of the first
    // definition's max of 5, its image name or its part names carries over.
    Reader fresh;
    fresh.Read({"part.name[4] = d"});
    EXPECT_EQ(r.model.PartCount, fresh.model.PartCount);
    EXPECT_EQ(r.model.ResName, "");
    EXPECT_EQ(r.model.Part[1].name, "");
    EXPECT_EQ(r.model.Part[4].name, fresh.model.Part[4].name);
    EXPECT_EQ(r.model.CurrentAnim, 3);
}

TEST(ParentReferences, OutOfRangeParentsAreReportedAndRepaired) {
    Reader r;
    // Part 7's parent 9 lies beyond the count of 7; the one report pads the part number to two
    // digits, names the part and ends with the property to check, and the parent is then 1.
    r.Read({"part.max[0] = 7", "part.name[7] = arm", "part.parent[7] = 9", "part.name[1] = body", "part.anim[a]", ")"});
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0].first, 1030);
    EXPECT_EQ(r.report.ErrText[0], "Parent Index out of range");
    EXPECT_EQ(r.reports[0].second, "check properties of No.07 arm :\"=Parent\"");
    EXPECT_EQ(r.model.Part[7].parent, 1);
}

TEST(ParentReferences, NamedPartsWithoutAParentLineMatchTheFirstUnnamedPart) {
    Reader r;
    r.Read({"part.max[0] = 3", "part.name[1] = a", "part.name[3] = c", "part.parent[3] = 1"});
    // Part 1 has no parent line: its empty parent name finds part 2, the first unnamed part.
    EXPECT_EQ(r.model.Part[1].parent, 2);
    // A numeric parent leaves the quoted name "0": no look-up.
    EXPECT_EQ(r.model.Part[3].parent, 1);
}

TEST(ParentReferences, ALoopIsReportedAndTheCharacterStillLoads) {
    Reader r;
    r.Read({"tev v1.00", "beginpart[0]", "max = 2", "beginpart[1] a", "parent = \"b\"", "endpart",
            "beginpart[2] b", "parent = \"a\"", "endpart", "endpart", "part.anim[x]", ")"});
    // Parts a and b name each other, so the loop gives two reports, one per looped part as in the
    // preparation tests; the animation set is still built afterwards.
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_EQ(r.reports[1].first, 1020);
    EXPECT_EQ(r.model.AnimSet.size(), 1u);
}

TEST(ParentReferences, AnUnnamedPartsParentBeyondTheTableIsAnIndexError) {
    Reader r;
    // 256 is one past the largest byte value and overflows, while 200 stays within a byte but has
    // no part behind it, so the same key gives two different errors.
    EXPECT_EQ(r.ErrorOf({"part.max[0] = 2", "part.parent[2] = 200"}), kErrIndexOutOfRange);
    EXPECT_EQ(r.ErrorOf({"part.max[0] = 2", "part.parent[2] = 256"}), kErrOverflow);
}

TEST(AnimationBlocks, PartLinesInsideABlockAreKeys) {
    Reader r;
    r.Read({"part.max[0] = 2", "part.anim[a]", "part.name[1] = hidden", "part.anim[b]", "1, 10, 2"});
    // Unclosed: everything to the end of the file belongs to "a"; "b" does not open.
    ASSERT_EQ(r.model.Anim.size(), 1u);
    // Each of the three lines after the opening line counts as a key, the part line and the second
    // anim line included, so keyLast is 3.
    EXPECT_EQ(r.model.Anim[0].keyLast, 3);
    EXPECT_EQ(r.model.Part[1].name, "");
    EXPECT_EQ(r.model.AnimSet[0].track[1].keyLast, 1);
}

// A block that runs to the end of the file still loads as read, with report 1040 naming the block
// and the line that opened it; closed blocks give none.
TEST(UnclosedBlocks, AreReportedWithTheLineThatOpenedThem) {
    // cut(n) keeps the first n lines of kTwoPartBlock, so the file ends right after line n.
    const auto cut = [](std::size_t keep) {
        return std::vector<std::string>(kTwoPartBlock.begin(), kTwoPartBlock.begin() + static_cast<long>(keep));
    };
    // cut(19) stops before the animation's ")", cut(14) inside part 2, and cut(16) after part 2's
    // endpart but before the outer one; the last case is an older-dialect file whose animation
    // runs to the end.
    const struct {
        std::vector<std::string> lines;
        std::string text;  // empty: no report
    } cases[] = {
        {kTwoPartBlock, ""},
        {cut(19), "animation \"nod\" opened at chars/t.ini, line 18, has no \")\""},
        {cut(14), "part 2 \"head\" opened at chars/t.ini, line 13, has no \"endpart\""},
        {cut(16), "the character's block opened at chars/t.ini, line 2, has no \"endpart\""},
        {{"part.max[0] = 1", "part.anim[a]", "1, 10, 2"}, "animation \"a\" opened at chars/t.ini, line 2, has no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Reader r;
        r.Read(c.lines);
        if (c.text.empty()) {
            EXPECT_TRUE(r.reports.empty());
            continue;
        }
        ASSERT_EQ(r.reports.size(), 1u);
        // Number and title come from report itself, which keeps the last report shown.
        EXPECT_EQ(r.report.ErrNumber, kReportBlockNotClosed);
        EXPECT_EQ(r.report.ErrText[0], "Block not closed");
        // rfind(text, 0) == 0 tests that the report's second line starts with the expected text,
        // so a case may give only its beginning.
        EXPECT_EQ(r.reports[0].second.rfind(c.text, 0), 0u) << r.reports[0].second;
    }
}

TEST(AnimationBlocks, OpenOnlyOutsidePartBlocks) {
    Reader r;
    // The part.anim line inside the outer part block opens nothing; only the one after the outer
    // endpart does.
    r.Read({"tev v1.00", "beginpart[0]", "max = 1", "part.anim[inside]", ")", "endpart", "part.anim[outside]", ")"});
    ASSERT_EQ(r.model.Anim.size(), 1u);
    EXPECT_EQ(r.model.Anim[0].name, "outside");
}

TEST(AnimationBlocks, AKeyForAPartBeyondPartCountIsAnIndexErrorWithItsLine) {
    Reader r;
    try {
        r.Read({"part.max[0] = 2", "part.anim[a]", "1, 0, 1", "7, 0, 1", ")"});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrIndexOutOfRange);
        EXPECT_NE(e.description().find("line 4"), std::string::npos);
        EXPECT_NE(e.description().find("chars/t.ini"), std::string::npos);
    }
}

TEST(AnimationBlocks, ByteOverflowInTheKeyColumnEndsTheLoad) {
    Reader r;
    // 300 in the first column, the part number, does not fit a byte.
    EXPECT_EQ(r.ErrorOf({"part.max[0] = 2", "part.anim[a]", "300, 0, 1", ")"}), kErrOverflow);
}

TEST(Definitions, WithoutAnimationsAreValidCharacters) {
    Reader r;
    r.Read({"part.max[0] = 2", "part.name[1] = a", "part.name[2] = b", "part.parent[2] = 1"});
    // With no part.anim line, AnimSet stays empty, yet part 2 is still made visible.
    EXPECT_TRUE(r.model.AnimSet.empty());
    EXPECT_TRUE(r.model.Pose[2].visible);
}

TEST(Definitions, WithFortyNinePartsLoad) {
    std::vector<std::string> lines = {"part.max[0] = 49"};
    // Part i hangs from part i - 1 and has layer 50 - i, so part 49 has the lowest layer, 1, and
    // is drawn first, while as the end of the chain it is evaluated last.
    for (int i = 1; i <= 49; ++i) {
        lines.push_back("part.name[" + std::to_string(i) + "] = p" + std::to_string(i));
        lines.push_back("part.parent[" + std::to_string(i) + "] = " + std::to_string(i - 1));
        lines.push_back("part.layer[" + std::to_string(i) + "] = " + std::to_string(50 - i));
    }
    lines.push_back("part.anim[all]");
    // One key line per part, so every track ends with keyLast 1.
    for (int i = 1; i <= 49; ++i) lines.push_back(std::to_string(i) + ", 10s, 4, 2");
    lines.push_back(")");
    Reader r;
    r.Read(lines);
    EXPECT_EQ(r.model.PartCount, 49);
    EXPECT_EQ(r.model.DrawOrder[1], 49);
    EXPECT_EQ(r.model.EvalOrder[49], 49);
    EXPECT_EQ(r.model.AnimSet[0].track[49].keyLast, 1);
    EXPECT_TRUE(r.reports.empty());
}

TEST(Definitions, AnEmptyFileIsAnIndexError) {
    Reader r;
    // No lines at all throws an index error rather than giving an empty character.
    EXPECT_EQ(r.ErrorOf({}), kErrIndexOutOfRange);
}

// Writes definition files under a folder of its own in the temporary directory, named by process
// id and test name so concurrent runs do not share it; SetUp removes any leftover folder first and
// TearDown removes it after.
class DefinitionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() /
               ("tev-reader-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(home / "chars" / "Sub");
    }
    void TearDown() override { fs::remove_all(home); }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode writes the bytes as given, with no newline translation, so each test
        // controls the encoding and line ends exactly.
        std::ofstream(home / "chars" / name, std::ios::binary) << bytes;
    }
    fs::path home;
    CharacterModel model;
    ViewState view;
    ErrorReport report;
};

TEST_F(DefinitionFiles, ReadsUtf16WithCarriageReturnsOnly) {
    // Stored as Sub/CR.INI but asked for as sub\cr.ini, the file must be found regardless of
    // letter case and with a backslash as separator; its lines end with CR alone, and true asks
    // EncodeUtf16LE for a byte order mark.
    Write("Sub/CR.INI", EncodeUtf16LE("tev v1.00\rbeginpart[0]\rmax = 3\rres = 20.bmp\rendpart\r", true));
    const auto info = ReadDefinition(model, view, report, home, "sub\\cr.ini");
    EXPECT_EQ(info.dialect, Dialect::Block);
    EXPECT_EQ(model.PartCount, 3);
    EXPECT_EQ(model.ResName, "20.bmp");
}

TEST_F(DefinitionFiles, ReadsUtf8AndUtf16WithoutMark) {
    // \xEF\xBB\xBF is the UTF-8 byte order mark.
    Write("a.ini", "\xEF\xBB\xBFtev v1.00\nbeginpart[0]\nmax = 4\n");
    ReadDefinition(model, view, report, home, "a.ini");
    EXPECT_EQ(model.PartCount, 4);
    // Without a mark, the UTF-16LE encoding has to be recognised from the bytes alone; the line
    // ends with CR LF.
    Write("b.ini", EncodeUtf16LE("part.max[0] = 6\r\n", false));
    ReadDefinition(model, view, report, home, "b.ini");
    EXPECT_EQ(model.PartCount, 6);
}

TEST_F(DefinitionFiles, AFileOfOnlyAByteOrderMarkIsEmpty) {
    // \xFF\xFE is the UTF-16LE byte order mark; with nothing after it the file holds no lines,
    // like an empty one.
    Write("bom.ini", "\xFF\xFE");
    try {
        ReadDefinition(model, view, report, home, "bom.ini");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrIndexOutOfRange);
        EXPECT_NE(e.description().find("chars/bom.ini"), std::string::npos);
    }
}

TEST_F(DefinitionFiles, AMissingFileIsReportedAfterTheReset) {
    // Earlier state in the model shows whether the reset happens before the file is looked for.
    model.PartCount = 2;
    model.Part[1].name = "kept?";
    try {
        ReadDefinition(model, view, report, home, "x.ini");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrFileNotFound);
        EXPECT_EQ(e.description(), "File not found: chars/x.ini");
    }
    EXPECT_EQ(model.Part[1].name, "");
}

TEST_F(DefinitionFiles, OversizedFilesAreRefusedBeforeTheyAreRead) {
    Write("huge.ini", "");
    // The file's size, 100 MiB, is set without writing any content, so its size alone must make
    // the read throw.
    std::filesystem::resize_file(home / "chars" / "huge.ini", 100u << 20);
    try {
        ReadDefinition(model, view, report, home, "huge.ini");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrOutOfMemory);
        EXPECT_NE(e.description().find("chars/huge.ini"), std::string::npos);
    }
}

TEST(Limits, AnOverlongLineIsRefusedWithItsNumber) {
    Reader r;
    try {
        // The second line is 10 MiB of one letter; the error names its line number, 2.
        r.Read({"part.max[0] = 1", std::string(10u << 20, 'x')});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrOutOfMemory);
        EXPECT_NE(e.description().find("line 2"), std::string::npos);
    }
}

TEST(Limits, AKeyLineWithTenThousandColumnsIsRead) {
    // A key line for part 1 whose third number, 5, becomes ticks, followed by 10000 extra columns
    // of 7.
    std::string line = "1, 90s, 5, 3";
    for (int i = 0; i < 10000; ++i) line += ", 7";
    Reader r;
    r.Read({"part.max[0] = 1", "part.anim[wide]", line, ")"});
    const KeyType& key = r.model.Anim[0].key[1];
    EXPECT_EQ(key.ticks, 5);
    EXPECT_EQ(key.scaleY, 7.0f);
}

TEST(Limits, TooManyAnimationsAreRefused) {
    std::vector<std::string> lines = {"part.max[0] = 1"};
    // 100000 empty animations, each opened and closed; the read throws once the list holds
    // kMaxAnimations, and those read so far stay in the model.
    for (int i = 0; i < 100000; ++i) {
        lines.push_back("part.anim[a]");
        lines.push_back(")");
    }
    Reader r;
    try {
        r.Read(lines);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrOutOfMemory);
    }
    EXPECT_EQ(r.model.Anim.size(), kMaxAnimations);
}

// Broken definitions kept in tests/data/malformed/definition, made by cutting and mutating the
// fuzzing seeds: each read ends with the error number given here (0: the character loads) and
// shows the report given here first (0: none). Every file there is listed.
TEST(Definitions, MalformedFilesEndWithTheirNumberOrLoad) {
    struct Outcome {
        std::int32_t error;
        std::int32_t report;
    };
    const std::map<std::string, Outcome> expected = {
        {"binary_bytes.ini", {0, 0}},
        {"block_animation_not_closed.ini", {0, kReportBlockNotClosed}},
        {"block_cut_inside_a_part.ini", {0, kReportBlockNotClosed}},
        {"block_key_for_missing_part.ini", {kErrIndexOutOfRange, 0}},
        {"block_offset_overflow.ini", {kErrOverflow, 0}},
        {"block_parent_loop.ini", {0, kReportParentLoop}},
        {"block_parent_unknown.ini", {0, kReportParentOutOfRange}},
        {"block_too_many_parts.ini", {0, 0}},
        {"empty.ini", {kErrIndexOutOfRange, 0}},
        {"older_hex_and_bad_octal.ini", {0, 0}},
        {"older_part_index_beyond_slots.ini", {0, 0}},
        {"utf16_odd_length.ini", {0, 0}},
    };
    // Each file's bytes go through DecodeText and SplitLines before the read, so decoding is part
    // of what these files exercise.
    tev::ForEachMalformedFile<Outcome>(
        "definition", expected, [](const std::string&, const std::string& bytes, const Outcome& outcome) {
            Reader r;
            std::int32_t error = 0;
            try {
                r.Read(SplitLines(DecodeText(bytes).text));
            } catch (const Error& e) {
                error = e.number();
                // Every thrown error must carry a description.
                EXPECT_NE(e.description(), "");
            }
            EXPECT_EQ(error, outcome.error);
            EXPECT_EQ(r.reports.empty() ? 0 : r.reports[0].first, outcome.report);
        });
}

}  // namespace
}  // namespace tev::model

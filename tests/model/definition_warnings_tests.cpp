/*
 * Checks the warnings that the reader and WarnOfRectangles add to ErrorReport::warnings for
 * definitions that load but hold a likely slip. Most cases take the clean definition kClean,
 * replace one numbered line with With, and read it through the Read helper against a 64 x 32 part
 * image. Each case then looks for a warning by number and checks its line and parts of its text.
 * Further tests show that a slip changes the model only as its own line does, and that a read that
 * throws keeps the warnings given before the throw. NearestName, which supplies the "Did you mean"
 * names, is tested on its own at the end.
 */
#include "base/error.h"
#include "model/definition_reader.h"
#include "model/definition_warnings.h"
#include "model/text_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tev::model {
namespace {

// A clean character: three parts, a walk whose parts all repeat every 10 ticks, scanned every 10.
const std::vector<std::string> kClean = {
    "tev v1.00",                                    // 1
    "beginpart[0]",                                 // 2
    "res = robo.bmp",                               // 3
    "max = 3",                                      // 4
    "axis = torso",                                 // 5
    "beginpart[1] torso",                           // 6
    "rect = 0, 0, 20, 30",                          // 7
    "endpart",                                      // 8
    "beginpart[2] head",                            // 9
    "parent = \"torso\"",                           // 10
    "rect = 20, 0, 10, 10",                         // 11
    "endpart",                                      // 12
    "beginpart[3] arm",                             // 13
    "parent = \"torso\"",                           // 14
    "endpart",                                      // 15
    "endpart",                                      // 16
    "part.anim[walk]",                              // 17
    "scannum = 20",                                 // 18
    "(head), 10, 4",                                // 19
    "(head), -10, 5",                               // 20
    "(arm), 0, 9",                                  // 21
    "scan = 0, 10, 0",                              // 22
    "scan = 0, 10, 5",                              // 23
    ")",                                            // 24
    "part.anim[punch]",                             // 25
    "(arm), 90, 3",                                 // 26
    ")",                                            // 27
};

// Reads the lines as chars/robo.ini and then checks rectangles against a 64 x 32 image, the size
// the rectangle cases are measured against; a thrown Error is kept as its description, leaving the
// warnings given so far in report.
struct Read {
    CharacterModel model;
    ViewState view;
    ErrorReport report;
    std::string error;

    explicit Read(const std::vector<std::string>& lines) {
        try {
            const DefinitionInfo info = ReadDefinitionLines(model, view, report, lines, "chars/robo.ini");
            WarnOfRectangles(model, info.partLines, 64, 32, report);
        } catch (const Error& e) {
            error = e.description();
        }
    }
};

// Takes the lines by value and replaces line number line, counted from 1 as in kClean's comments,
// so kClean itself stays unchanged.
std::vector<std::string> With(std::vector<std::string> lines, std::size_t line, const std::string& text) {
    lines[line - 1] = text;
    return lines;
}

TEST(DefinitionWarnings, CleanDefinitionsGiveNone) {
    const Read clean(kClean);
    EXPECT_EQ(clean.error, "");
    // The message after EXPECT_TRUE is evaluated only when the expectation fails, so front() is
    // called only on a non-empty list.
    EXPECT_TRUE(clean.report.warnings.empty()) << clean.report.warnings.front().text;

    for (const char* name : {"20.ini", "old.ini"}) {
        CharacterModel model;
        ViewState view;
        ErrorReport report;
        // Both sample definitions under the source tree's data folder must also give no warning,
        // checked against a 256 x 256 image.
        const DefinitionInfo info = ReadDefinition(model, view, report, std::filesystem::path(TEV_SOURCE_DIR) / "data", name);
        WarnOfRectangles(model, info.partLines, 256, 256, report);
        EXPECT_TRUE(report.warnings.empty()) << name << ": " << report.warnings.front().text;
    }
}

TEST(DefinitionWarnings, NameTheMistakeAndWhatWasMadeOfIt) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::int32_t number;
        std::int32_t line;
        std::vector<std::string> says;
    };
    std::vector<std::string> older = {"part.res[0] = robo.bmp", "part.max[0] = 1", "part.name[1] = body",
                                      "part.name[2] = head", "part.rect.w[2] = 4", "part.anim[a]", "1, 0, 2", ")"};
    std::vector<std::string> unclosed = kClean;
    unclosed.erase(unclosed.begin() + 23);  // walk's ")"
    std::vector<std::string> twoMax = kClean;
    twoMax[3] = "max = 2";
    // Each case gives the warning number, its expected line and phrases its text must contain. In
    // the cycle case head repeats every 10 ticks and arm every 12, and 60 is their least common
    // multiple; in the scan cases 9 is not a multiple of 10, and a position of 10 in a period of
    // 10 is never reached.
    const std::vector<Case> cases = {
        {"typo in a parent", With(kClean, 10, "parent = \"torsoo\""), kWarnUnknownPart, 10,
         {"chars/robo.ini, line 10: parent \"torsoo\" of part 2 \"head\" names no part. Did you mean \"torso\"?",
          "hangs from the root"}},
        {"typo in a key line", With(kClean, 19, "(hed), 10, 4"), kWarnUnknownPart, 19,
         {"line 19: the key line's part \"hed\" in animation \"walk\"", "Did you mean \"head\"?", "moves no part"}},
        {"typo in the axis", With(kClean, 5, "axis = torsso"), kWarnUnknownPart, 5,
         {"axis \"torsso\" names no part. Did you mean \"torso\"?", "no sprite list"}},
        {"a part block beyond max", twoMax, kWarnBeyondPartCount, 13,
         {"the part block is for part 3, but the part count is 2 (line 4)", "Raise the part count to 3"}},
        {"older lines beyond max", older, kWarnBeyondPartCount, 4, {"\"part.name[2]\" is for part 2", "ignored"}},
        {"two parts of one name", With(kClean, 13, "beginpart[3] head"), kWarnSameName, 13,
         {"part 3 is named \"head\", as part 2 is (line 9); the name means part 2"}},
        {"two animations of one name", With(kClean, 25, "part.anim[walk]"), kWarnSameName, 25,
         {"animation \"walk\" has the name of the animation on line 17"}},
        {"a rectangle outside the image", With(kClean, 11, "rect = 60, 8, 28, 28"), kWarnRectOutsideImage, 11,
         {"the rectangle 60, 8, 28, 28 of part 2 \"head\" reaches outside the 64 x 32 part image \"robo.bmp\""}},
        {"a key's rectangle outside the image", With(kClean, 26, "(arm), 90, 3, 0, 0, 0, 40, 0, 30, 8"),
         kWarnRectOutsideImage, 26, {"the key of animation \"punch\" for part \"arm\" cuts the rectangle 40, 0, 30, 8"}},
        {"a missing )", unclosed, kWarnAnimInsideAnim, 24,
         {"animation \"punch\" opens inside animation \"walk\" (line 17)", "Is a \")\" missing after line 23?"}},
        {"scan lines without scannum", With(kClean, 18, "; no group"), kWarnScanWithoutNumber, 22,
         {"animation \"walk\" has scan lines but no scannum line", "none of them is written"}},
        {"a blank after the header", With(kClean, 1, "tev v1.00 "), kWarnDialectHeader, 1,
         {"\"tev v1.00 \" is the block dialect's first line \"tev v1.00\" but for a blank after it",
          "read in the older dialect"}},
        {"the header in capitals", With(kClean, 1, "TEV v1.00"), kWarnDialectHeader, 1,
         {"but for letters in another case"}},
        {"parts that repeat apart", With(kClean, 21, "(arm), 0, 11"), kWarnCyclesDiffer, 17,
         {"\"head\" every 10 ticks; \"arm\" every 12 ticks", "repeats only every 60 ticks"}},
        {"a scan period off the cycle", With(kClean, 23, "scan = 0, 9, 5"), kWarnScanPeriod, 23,
         {"scan = 0, 9, 5 in animation \"walk\": its period of 9 ticks is not a multiple of the animation's "
          "10-tick cycle"}},
        {"a scan position beyond its period", With(kClean, 23, "scan = 0, 10, 10"), kWarnScanNeverFires, 23,
         {"its position 10 is at or beyond its period of 10 ticks", "never fires"}},
    };
    for (const Case& c : cases) {
        const Read read(c.lines);
        const auto& warnings = read.report.warnings;
        // Only the first warning with the case's number is checked; other warnings a case gives
        // are allowed.
        const auto found = std::find_if(warnings.begin(), warnings.end(),
                                        [&c](const Warning& w) { return w.number == c.number; });
        // ASSERT ends the whole test at the first case with no such warning; the message adds any
        // read error.
        ASSERT_NE(found, warnings.end()) << c.what << " " << read.error;
        const Warning& w = *found;
        EXPECT_EQ(w.number, c.number) << c.what << ": " << w.text;
        EXPECT_EQ(w.line, c.line) << c.what << ": " << w.text;
        for (const std::string& part : c.says) EXPECT_NE(w.text.find(part), std::string::npos) << c.what << ": " << w.text;
    }
}

TEST(DefinitionWarnings, LeaveTheLoadAsItWas) {
    // The same definition with and without the slip loads the same model but for the slip itself.
    const Read typo(With(kClean, 10, "parent = \"torsoo\""));
    const Read root(With(kClean, 10, "parent = 0"));
    // A misspelt parent and an explicit root parent give part 2 the same parent and the same
    // position.
    EXPECT_EQ(typo.model.Part[2].parent, root.model.Part[2].parent);
    EXPECT_EQ(typo.model.Pose[2].posY, root.model.Pose[2].posY);
    // A read that fails keeps the warnings that may explain it; the next read starts afresh.
    std::vector<std::string> broken = With(kClean, 1, "tev v1.00 ");
    broken.insert(broken.end() - 1, "1, 1e300, 1");
    Read failed(broken);
    EXPECT_NE(failed.error, "");
    EXPECT_EQ(failed.report.warnings.front().number, kWarnDialectHeader);
    // Reading again into the same report clears the earlier warnings.
    ReadDefinitionLines(failed.model, failed.view, failed.report, kClean, "chars/robo.ini");
    EXPECT_TRUE(failed.report.warnings.empty());
}

TEST(DefinitionWarnings, SuggestOnlyNearNames) {
    const std::vector<std::string> names = {"torso", "head", "left arm", "ground"};
    // Suggestions survive an extra letter, another case, missing letters or a missing blank; names
    // far from all of them, like "tail" or a single letter, give an empty string.
    EXPECT_EQ(NearestName("torsoo", names), "torso");
    EXPECT_EQ(NearestName("HED", names), "head");
    EXPECT_EQ(NearestName("grnd", names), "ground");
    EXPECT_EQ(NearestName("leftarm", names), "left arm");
    EXPECT_EQ(NearestName("tail", names), "");
    EXPECT_EQ(NearestName("x", names), "");
}

}  // namespace
}  // namespace tev::model

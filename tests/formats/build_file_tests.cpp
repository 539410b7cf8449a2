/*
 * Tests ReadBuildFile, which turns INI-like text into a BuildFile. The text may carry a UTF-8
 * mark, ; comments, and CR LF or LF line ends. A [CHARACTER] section sets file-wide hurt settings,
 * and every other section describes one animation. Mistakes are thrown as Error with
 * kErrBadFileContent, and the description names the file, the line and the offending word.
 */
#include "base/error.h"
#include "formats/build_file.h"

#include <gtest/gtest.h>

namespace tev::formats {
namespace {

TEST(BuildFile, ReadsDefaultsSectionsAndPartGroups) {
    // Key names match regardless of letter case ("Hurt Boxes", "hold = Yes"). Hurt groups are
    // split by | and the parts within a group by spaces. An attack lists groups, then a colon and
    // an element or a range of elements.
    const BuildFile file = ReadBuildFile(
        "\xEF\xBB\xBF; a comment\r\n[CHARACTER]\r\nHurt Boxes = 5   ; inline comment\r\n  hurt=none\r\n\r\n"
        "[stand]\r\naction = 0\r\nloopstart = 2\r\nhold = Yes\r\n"
        "[punch]\nhurt = head | torso  hips\nattack = fist arm : 2-3\nattack = foot:0\nhurt boxes = 8\n",
        "chars/x.mugen");
    EXPECT_EQ(file.hurt.kind, HurtSetting::Kind::None);
    // The [CHARACTER] section feeds the file-level fields, not the section list, which is why only
    // two sections follow.
    EXPECT_EQ(file.hurtBoxes, 5);
    ASSERT_EQ(file.sections.size(), 2u);
    const BuildSection& stand = file.sections[0];
    EXPECT_EQ(stand.animation, "stand");
    EXPECT_EQ(stand.action, 0);
    EXPECT_EQ(stand.loopStart, 2);
    EXPECT_TRUE(stand.hold);
    EXPECT_FALSE(stand.hurt.has_value());
    const BuildSection& punch = file.sections[1];
    EXPECT_FALSE(punch.action.has_value());
    ASSERT_TRUE(punch.hurt.has_value());
    EXPECT_EQ(punch.hurt->groups, (std::vector<PartNames>{{"head"}, {"torso", "hips"}}));
    EXPECT_EQ(punch.hurtBoxes, 8);
    ASSERT_EQ(punch.attacks.size(), 2u);
    EXPECT_EQ(punch.attacks[0].groups, (std::vector<PartNames>{{"fist", "arm"}}));
    EXPECT_EQ(punch.attacks[0].first, 2);
    EXPECT_EQ(punch.attacks[0].last, 3);
    EXPECT_EQ(punch.attacks[1].first, 0);
    EXPECT_EQ(punch.attacks[1].last, 0);
    EXPECT_EQ(punch.attacks[1].line, 13);
    // Windows-1252 where the bytes are not UTF-8.
    EXPECT_EQ(ReadBuildFile("[caf\xE9]\n", "x").sections[0].animation, "caf\xC3\xA9");
}

TEST(BuildFile, MistakesNameTheFileTheLineAndTheWord) {
    const std::pair<std::string, const char*> cases[] = {
        {"[stand]\naction = zero\n", "line 2: action = \"zero\" is not a whole number"},
        {"[stand]\naction = -1\n", "line 2: action = -1 is outside 0 to 2147483647"},
        {"[stand]\naction = 2147483648\n", "outside 0 to 2147483647"},
        {"[stand]\nloop start = 1\n", "line 2: unknown key \"loop start\""},
        {"[Character]\naction = 1\n", "[Character] takes hurt and hurt boxes"},
        {"[Character]\nhurt boxes = 9\n", "line 2: hurt boxes = 9 is outside 1 to 8"},
        {"[Character]\nhurt boxes = 0\n", "outside 1 to 8"},
        {"action = 1\n", "line 1: the key \"action\" comes before any section"},
        {"[stand\n", "line 1: the section line \"[stand\" does not end in \"]\""},
        {"[ ]\n", "a section needs a name"},
        {"[a]\n[A]\n", "line 2: the section \"A\" is given twice (first on line 1)"},
        {"[a]\nhold = maybe\n", "hold = \"maybe\" is neither yes nor no"},
        {"[a]\nhurt = head | | torso\n", "has a group without a part name"},
        {"[a]\nattack = fist\n", "needs the elements after a colon"},
        {"[a]\nattack = fist : 3-1\n", "run backwards"},
        {"[a]\nattack = : 1\n", "has a group without a part name"},
        {"[a]\njust words\n", "is neither a section nor key = value"},
        {std::string("[a]\nhold = y\0es\n", 16), "NUL byte"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ReadBuildFile(text, "chars/x.mugen");
            ADD_FAILURE() << "no error for " << text;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadFileContent) << text;
            // Every message must contain both the display name and "line", besides the case's own
            // wording.
            EXPECT_NE(e.description().find("chars/x.mugen line "), std::string::npos) << e.description();
            EXPECT_NE(e.description().find(message), std::string::npos) << e.description();
        }
    }
    // A long word is quoted in part only.
    try {
        ReadBuildFile("[a]\n" + std::string(5000, 'k') + " = 1\n", "x");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // A 5000-character key would make a huge message, so staying under 200 characters shows
        // the quoted word was cut short.
        EXPECT_LT(e.description().size(), 200u);
    }
}

}  // namespace
}  // namespace tev::formats

/*
 * Checks the text helpers that read model lines and the part look-ups on a CharacterModel, each by
 * feeding literal inputs and comparing exact results. Covered are comment stripping with
 * tab-to-space and trimming, repeated replacement, lower-cased keys before a marker, the nth
 * delimited value read as a number or as text, and the one-based range of valid part indices.
 */
#include "model/text_utilities.h"

#include <gtest/gtest.h>

namespace tev::model {
namespace {

TEST(StripComment, TrimsTabsAndDropsComments) {
    EXPECT_EQ(StripComment("\t a = 1 ; note"), "a = 1");
    EXPECT_EQ(StripComment("; all comment"), "");
    EXPECT_EQ(StripComment("a\tb"), "a b");
    EXPECT_EQ(StripComment(""), "");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceIncludingOnesFormedByReplacing) {
    EXPECT_EQ(ReplaceAll("a\tb\tc", "\t", " "), "a b c");
    EXPECT_EQ(ReplaceAll("", "x", "y"), "");
    EXPECT_EQ(ReplaceAll("abc", "x", "y"), "abc");
    // Restarting from the beginning: "aab" -> "ab" -> "b".
    EXPECT_EQ(ReplaceAll("aab", "ab", "b"), "b");
    // A replacement that holds the searched text must not loop forever.
    EXPECT_EQ(ReplaceAll("a-a", "a", "aa"), "aa-aa");
}

TEST(KeyBefore, LowerCasesAndTrimsTheKey) {
    EXPECT_EQ(KeyBefore("Part.Layer [3] = 2", "["), "part.layer");
    EXPECT_EQ(KeyBefore("layer = 2", "["), "");
    EXPECT_EQ(KeyBefore("  CHR [3] = Load ; x", "["), "chr");
    EXPECT_EQ(KeyBefore("", "["), "");
    EXPECT_EQ(KeyBefore("a ; [b", "["), "");
}

TEST(ValueAfter, TakesTheNthValue) {
    // With "," as the start marker the values begin after the first comma, so index 2 is 3, and
    // index 3 runs past the last value and reads as 0.
    EXPECT_EQ(ValueAfter("rect = 1, 2, 3", ",", ",", ValueKind::Number, 3).AsNumber(), 0.0);
    EXPECT_EQ(ValueAfter("rect = 1, 2, 3", ",", ",", ValueKind::Number, 2).AsNumber(), 3.0);
    EXPECT_EQ(ValueAfter("rect = 1, 2, 3", "=", ",", ValueKind::Number, 1).AsNumber(), 1.0);
    // The quote marker is not in the line, so the text read is "0".
    EXPECT_EQ(ValueAfter("parent = 4", "\"", "\"", ValueKind::Text, 1).AsText(), "0");
    EXPECT_EQ(ValueAfter("name = Head ; x", "=", ";", ValueKind::Text, 1).AsText(), "Head");
    // Index 0 takes the text before the first ".", here "12".
    EXPECT_EQ(ValueAfter("12.bmp", "=", ".", ValueKind::Text, 0).AsText(), "12");
    EXPECT_EQ(ValueAfter("x", "", ".", ValueKind::Text, 1).AsText(), "0");
    // A text value written with the &H prefix converts to a number as hexadecimal, so 10 reads as
    // 16.
    EXPECT_EQ(ValueAfter("a = &H10", "=", ";", ValueKind::Text, 1).AsNumber(), 16.0);
}

TEST(PartLookUp, MatchesTrimmedNamesWithoutRegardToCase) {
    CharacterModel m;
    m.PartCount = 3;
    m.Part[1].name = "body";
    m.Part[2].name = "head";
    m.Part[3].name = "head";
    std::int32_t index = -5;
    // Parts 2 and 3 share the name, and the lower index, 2, wins. The miss below leaves index as
    // it was.
    EXPECT_TRUE(FindPart(m, " HEAD ", index));
    EXPECT_EQ(index, 2);
    index = -5;
    EXPECT_FALSE(FindPart(m, "arm", index));
    EXPECT_EQ(index, -5);
    m.Part[3].name = "0";
    // A part named "0" is not found by the name "0".
    EXPECT_FALSE(FindPart(m, "0", index));
    // An empty name matches the first unnamed part.
    m.Part[2].name.clear();
    EXPECT_TRUE(FindPart(m, "", index));
    EXPECT_EQ(index, 2);
    // Only parts in use are searched.
    m.Part[4].name = "tail";
    // Part 4 lies beyond PartCount 3, so its name is never compared.
    EXPECT_FALSE(FindPart(m, "tail", index));
}

TEST(PartLookUp, ValidIndicesLieBetweenOneAndPartCount) {
    CharacterModel m;
    // With 49 parts in use, only indices 1 to 49 pass.
    m.PartCount = 49;
    EXPECT_FALSE(PartValid(m, 0));
    EXPECT_TRUE(PartValid(m, 49));
    EXPECT_FALSE(PartValid(m, 50));
}

}  // namespace
}  // namespace tev::model

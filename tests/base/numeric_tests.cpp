/*
 * Pins the number rules. ReadNumber takes the longest leading number it can from text and never
 * fails. The To and arithmetic helpers round halves to even and raise Error kErrOverflow instead
 * of wrapping. FormatNumber writes whole values without a point.
 */
#include "base/error.h"
#include "base/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tev {
namespace {

// Traced from the cases: leading blanks are skipped, as are spaces between digits or after a sign.
// D marks an exponent like E, and &H and &O read hex and octal in either case. A comma or a second
// point ends the number, an exponent with no digits is dropped, and text with no digits reads as
// 0.
TEST(NumericReading, FollowsTheFileRule) {
    EXPECT_EQ(ReadNumber(" 12abc"), 12.0);
    EXPECT_EQ(ReadNumber("1 2"), 12.0);
    EXPECT_EQ(ReadNumber("3,5"), 3.0);
    EXPECT_EQ(ReadNumber("-4.5e1"), -45.0);
    EXPECT_EQ(ReadNumber("2D2"), 200.0);
    EXPECT_EQ(ReadNumber("&H1F"), 31.0);
    EXPECT_EQ(ReadNumber("&o17"), 15.0);
    EXPECT_EQ(ReadNumber("&HfF"), 255.0);
    // A digit beyond the base ends the number like any other character that cannot continue it.
    EXPECT_EQ(ReadNumber("&o18"), 1.0);
    EXPECT_EQ(ReadNumber("&o8"), 0.0);
    EXPECT_EQ(ReadNumber("&h1g"), 1.0);
    EXPECT_EQ(ReadNumber("&x1"), 0.0);
    EXPECT_EQ(ReadNumber("abc"), 0.0);
    EXPECT_EQ(ReadNumber(""), 0.0);
    EXPECT_EQ(ReadNumber("1.2.3"), 1.2);
    EXPECT_EQ(ReadNumber(".5"), 0.5);
    EXPECT_EQ(ReadNumber("- 7"), -7.0);
    EXPECT_EQ(ReadNumber("\t+8\n"), 8.0);
    EXPECT_EQ(ReadNumber("5e"), 5.0);
    EXPECT_EQ(ReadNumber("5e+"), 5.0);
    EXPECT_EQ(ReadNumber("--5"), 0.0);
    EXPECT_EQ(ReadNumber("-"), 0.0);
}

TEST(NumericReading, HugeAndTinyValuesKeepTheirMeaning) {
    EXPECT_TRUE(std::isinf(ReadNumber("1e999")));
    EXPECT_LT(ReadNumber("-1e999"), 0.0);
    EXPECT_EQ(ReadNumber("1e-999"), 0.0);
    EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_TRUE(std::isinf(ReadNumber(std::string(400, '9'))));
    // Whole numbers of up to 15 digits are summed as read, longer ones parsed: both exact.
    EXPECT_EQ(ReadNumber("123456789012345"), 123456789012345.0);
    EXPECT_EQ(ReadNumber("-1234567890123456"), -1234567890123456.0);
    EXPECT_EQ(ReadNumber("+ 7 2"), 72.0);
    EXPECT_EQ(ReadNumber(std::string(30, '0') + "42"), 42.0);
}

TEST(NumericConversion, RoundsToNearestWithTiesToEven) {
    EXPECT_EQ(ToInt32(2.5), 2);
    EXPECT_EQ(ToInt32(3.5), 4);
    EXPECT_EQ(ToInt32(-2.5), -2);
    EXPECT_EQ(ToInt32(-0.6), -1);
    // 254.5 ties to the even 254, and 255.4 rounds down to 255 and fits, while 255.5 would tie to
    // 256 and overflow.
    EXPECT_EQ(ToByte(254.5), 254);
    EXPECT_EQ(ToByte(255.0), 255);
    EXPECT_EQ(ToByte(255.4), 255);
    EXPECT_EQ(ToByte(-0.4), 0);
    EXPECT_EQ(ToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(ToInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
}

TEST(NumericConversion, OutOfRangeRaisesOverflowNeverWraps) {
    // The lambda is true only when the call throws Error with kErrOverflow; a call that returns
    // counts as false, and any other exception escapes and fails the test.
    const auto overflows = [](auto f) {
        try {
            f();
        } catch (const Error& e) {
            return e.number() == kErrOverflow;
        }
        return false;
    };
    EXPECT_TRUE(overflows([] { ToByte(255.5); }));
    EXPECT_TRUE(overflows([] { ToByte(-1); }));
    EXPECT_TRUE(overflows([] { ToInt32(2147483647.5); }));
    EXPECT_TRUE(overflows([] { ToInt32(std::nan("")); }));
    EXPECT_TRUE(overflows([] { ToInt32(ReadNumber("1e999")); }));
    EXPECT_TRUE(overflows([] { ToSingle(1e39); }));
    EXPECT_TRUE(overflows([] { AddInt32(2147483647, 1); }));
    EXPECT_TRUE(overflows([] { MulInt32(65536, 65536); }));
    // Underflow is not overflow: a value too small for a float becomes 0.
    EXPECT_EQ(ToSingle(1e-50), 0.0f);
}

TEST(NumericConversion, OverflowTextNamesThePlace) {
    try {
        ToByte(300, "chars/x.ini, line 4");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), "Overflow: chars/x.ini, line 4: the value 300 is outside 0 to 255");
    }
}

TEST(NumberFormatting, WritesIntegersPlainAndFractionsShortest) {
    EXPECT_EQ(FormatNumber(0.0), "0");
    // Negative zero is written without its sign.
    EXPECT_EQ(FormatNumber(-0.0), "0");
    EXPECT_EQ(FormatNumber(12.0), "12");
    EXPECT_EQ(FormatNumber(-3.0), "-3");
    EXPECT_EQ(FormatNumber(1.5), "1.5");
}

}  // namespace
}  // namespace tev

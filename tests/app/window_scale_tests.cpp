/*
 * Checks how ChooseScale picks a window scale of 1, 2 or 3 for a 566 by 491 window, and how
 * ParseScale rejects text that is not such a scale. An explicit option outranks the environment
 * value, which outranks the display's dots per inch. The result is then lowered until the scaled
 * window fits the usable screen.
 */
#include "app/window_scale.h"

#include "base/error.h"

#include <gtest/gtest.h>

namespace tev::app {
namespace {

TEST(WindowScale, ComesFromTheOptionTheEnvironmentOrTheDisplayAndFitsTheScreen) {
    struct Case {
        std::optional<std::string> option;
        std::optional<std::string> environment;
        double dpi;
        int usableWidth;
        int usableHeight;
        int scale;
        bool noted;
    };
    // Traced from the rows: 144 dots per inch stays at 1 and 145 gives 2. A usable size of 0 by 0
    // skips the fit check. An option of 2 needs 1132 by 982, so a 1024 by 768 screen drops it to 1
    // with a note, while a scale taken from the display is lowered without one.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 96, 0, 0, 1, false},
        {std::nullopt, std::nullopt, 0, 0, 0, 1, false},  // unknown dots per inch
        {std::nullopt, std::nullopt, 144, 0, 0, 1, false},
        {std::nullopt, std::nullopt, 145, 0, 0, 2, false},
        {std::nullopt, std::nullopt, 192, 0, 0, 2, false},
        {std::nullopt, std::nullopt, 288, 0, 0, 3, false},
        {std::nullopt, std::nullopt, 288, 1920, 1080, 2, false},  // 3x is 1698 x 1473: too tall
        {std::nullopt, std::string("3"), 96, 0, 0, 3, false},
        {std::nullopt, std::string(""), 192, 0, 0, 2, false},  // empty: not set
        {std::string("1"), std::string("3"), 192, 0, 0, 1, false},
        {std::string("2"), std::nullopt, 96, 1024, 768, 1, true},  // 1132 x 982 does not fit
        {std::string("2"), std::nullopt, 96, 1132, 982, 2, false},
    };
    for (const Case& c : cases) {
        const ScaleChoice choice = ChooseScale(c.option, c.environment, c.dpi, 566, 491, c.usableWidth, c.usableHeight);
        EXPECT_EQ(choice.scale, c.scale) << c.option.value_or("-") << " " << c.environment.value_or("-") << " "
                                         << c.dpi << " " << c.usableWidth;
        EXPECT_EQ(!choice.note.empty(), c.noted) << choice.note;
    }
}

TEST(WindowScale, ABadValueIsError380NamingWhereItCameFrom) {
    // Each value is outside 1 to 3 or is not bare digits, and the message quotes it exactly as
    // given, the empty string included.
    for (const char* bad : {"0", "4", "2x", "", "-1", " 2", "1.5"}) {
        try {
            ParseScale(bad, "TEV_SCALE");
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadScale);
            EXPECT_EQ(e.description(), std::string("TEV_SCALE expects a scale of 1, 2 or 3, not \"") + bad + "\"");
        }
    }
    // A bad option or a bad environment value throws from ChooseScale instead of falling back to
    // the display.
    EXPECT_THROW(ChooseScale(std::string("9"), std::nullopt, 96, 566, 491, 0, 0), Error);
    EXPECT_THROW(ChooseScale(std::nullopt, std::string("x"), 96, 566, 491, 0, 0), Error);
}

}  // namespace
}  // namespace tev::app

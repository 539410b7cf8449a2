/*
 * Tests the file browser widget Path and two free helpers: MatchesPattern for file-name masks and
 * NameOrderLess for sorting names. The fixture builds a real folder tree under the system temp
 * folder and registers two drives with the headless platform. It opens the browser on the root
 * with the mask "*.ini". The listing is read back through entries(), one row per drive, folder or
 * file, each with a depth used for indenting. Clicks and keys go through the shared widget
 * harness, the onFile and onFolder counters show which notifications each action raises, and the
 * tree is removed when each test ends.
 */
#include "widgets/file_browser.h"

#include "widget_test_support.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tev::widgets {
namespace {

namespace fs = std::filesystem;

TEST(MatchesPattern, WildcardsAndClasses) {
    // Matching ignores case in both the name and the mask.
    EXPECT_TRUE(MatchesPattern("a.ini", "*.ini"));
    EXPECT_TRUE(MatchesPattern("A.INI", "*.ini"));
    EXPECT_TRUE(MatchesPattern("a.ini", "*.INI"));
    EXPECT_FALSE(MatchesPattern("a.txt", "*.ini"));
    EXPECT_FALSE(MatchesPattern("a.ini.bak", "*.ini"));
    // "*.*" needs a dot in the name.
    EXPECT_FALSE(MatchesPattern("anything", "*.*"));
    EXPECT_TRUE(MatchesPattern("x.y", "*.*"));
    EXPECT_TRUE(MatchesPattern("ab", "a?"));
    EXPECT_FALSE(MatchesPattern("a", "a?"));
    // '#' matches one digit.
    EXPECT_TRUE(MatchesPattern("v7", "v#"));
    EXPECT_FALSE(MatchesPattern("vx", "v#"));
    EXPECT_TRUE(MatchesPattern("b1", "[a-c]1"));
    EXPECT_FALSE(MatchesPattern("d1", "[a-c]1"));
    EXPECT_TRUE(MatchesPattern("d1", "[!a-c]1"));
    EXPECT_TRUE(MatchesPattern("[x", "[x"));  // an unclosed bracket is a plain character
    EXPECT_TRUE(MatchesPattern("a_b_c", "a*b*c"));
    EXPECT_TRUE(MatchesPattern("日本.ini", "??.ini"));  // "?" is one character, not one byte
}

TEST(NameOrderLess, DigitRunsAsNumbersOtherwiseWithoutCase) {
    // Digit runs compare by value and other characters without case. When two names compare equal,
    // as e01 and e1 or A and a do, neither is less. The last pair has runs too long for a 64-bit
    // integer and still compares by value.
    const struct {
        const char* a;
        const char* b;
        bool less;  // a before b
    } cases[] = {
        {"e2", "e10", true},     {"e10", "e2", false},  {"e2.ini", "e10.ini", true},
        {"E2", "e10", true},     {"a", "B", true},      {"B", "a", false},
        {"x9y2", "x9y10", true}, {"x10", "x9z", false}, {"v007", "v8", true},
        {"e", "e1", true},       {"e1", "e", false},    {"1a", "a", true},
        {"e01", "e1", false},    {"e1", "e01", false},  {"A", "a", false},
        {"a", "A", false},       {"99999999999999999999", "100000000000000000000", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameOrderLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    }
}

// A folder tree: root/{sub1/{x.ini}, sub2/, A.INI, b.ini, c.txt}; the browser's drives are that root
// ("t") and a second, empty folder ("o").
class PathTest : public testing::WidgetTest {
protected:
    PathTest() {
        // The folder name carries the process id and the test's name, so separate runs and tests
        // do not share a tree; remove_all first clears one left by an earlier run.
        base = fs::temp_directory_path() / ("tev_path_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "root" / "sub1");
        fs::create_directories(base / "root" / "sub2");
        fs::create_directories(base / "other");
        for (const char* f : {"root/A.INI", "root/b.ini", "root/c.txt", "root/sub1/x.ini"}) std::ofstream(base / f) << "x";
        // root ends with a slash, and every path the tests expect from the browser is built on it.
        root = (base / "root").string() + "/";
        platform.SetDrives({{"t", root}, {"o", (base / "other").string() + "/"}});
        browser = std::make_unique<Path>(form, root);
        browser->Move(0, 0, 200, 340);
        browser->PatternSet({"*.ini"});
        browser->onFile = [this] { ++files; };
        browser->onFolder = [this] { ++folders; };
    }
    ~PathTest() override {
        // The browser is released before the tree it lists is removed.
        browser.reset();
        fs::remove_all(base);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Each name is indented by one space per level of depth, so the tree's shape shows in
        // plain strings.
        for (const auto& e : browser->entries()) names.push_back(std::string(e.depth, ' ') + e.name);
        return names;
    }
    int Row(const std::string& name) const {
        const auto& entries = browser->entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // Rows are 17 pixels high and the click lands 10 pixels into the row; a name not listed gives
    // row -1 and a click above the list.
    void ClickEntry(const std::string& name) { Click(60, 10 + 17 * Row(name)); }

    fs::path base;
    std::string root;
    std::unique_ptr<Path> browser;
    int files = 0;
    int folders = 0;
};

TEST_F(PathTest, ListsFoldersThenMatchingFilesOfTheCurrentFolder) {
    // Drive t lists its folders, then its files matching "*.ini": c.txt is left out, and A.INI
    // shows because matching ignores case.
    EXPECT_EQ(Names(), (std::vector<std::string>{"t", " sub1", " sub2", " A.INI", " b.ini", "o"}));
    EXPECT_EQ(browser->selectedRow(), 0);  // the drive row is the current folder
    EXPECT_EQ(browser->model().count, 5);
    EXPECT_EQ(browser->entries()[3].path, root + "A.INI");
    EXPECT_EQ(browser->entries()[3].kind, Path::kFile);
    EXPECT_EQ(browser->entries()[5].kind, Path::kDrive);
}

TEST_F(PathTest, ListsFilesAndFoldersInNameOrder) {
    for (const char* f : {"e10.ini", "e2.ini", "E1.ini", "e01.ini"}) std::ofstream(base / "root" / f) << "x";
    fs::create_directories(base / "root" / "sub10");
    // The new mask drops A.INI and b.ini, but every folder is still listed, sub10 after sub2 by
    // number order.
    browser->PatternSet({"e*.ini"});
    // e01 and E1 tie; they keep the platform's byte order, capitals first.
    EXPECT_EQ(Names(), (std::vector<std::string>{"t", " sub1", " sub2", " sub10", " E1.ini", " e01.ini", " e2.ini",
                                                 " e10.ini", "o"}));
}

TEST_F(PathTest, ClickingTheCurrentFolderTogglesItsFiles) {
    // Clicking the current folder's row hides its children and fires onFolder; a second click
    // shows all six rows again.
    ClickEntry("t");
    EXPECT_FALSE(browser->expanded());
    EXPECT_EQ(Names(), (std::vector<std::string>{"t", "o"}));
    EXPECT_EQ(folders, 1);
    ClickEntry("t");
    EXPECT_TRUE(browser->expanded());
    EXPECT_EQ(Names().size(), 6u);
}

TEST_F(PathTest, ClickingAnotherFolderOpensItWithItsFiles) {
    // Opening sub1 lists its file under it and selects its row; no file is chosen, so FileName is
    // empty and FilePath is the folder.
    ClickEntry("sub1");
    EXPECT_EQ(browser->currentPath(), root + "sub1/");
    EXPECT_EQ(browser->FilePath(), root + "sub1/");
    EXPECT_EQ(browser->FileName(), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{"t", " sub1", "  x.ini", " sub2", "o"}));
    EXPECT_EQ(browser->selectedRow(), 1);
    EXPECT_EQ(folders, 1);
}

TEST_F(PathTest, ClickingAFileReportsItsNameAndFolder) {
    ClickEntry("b.ini");
    EXPECT_EQ(files, 1);
    EXPECT_EQ(browser->FileName(), "b.ini");
    EXPECT_EQ(browser->FilePath(), root);
}

TEST_F(PathTest, LeftCollapsesAndRightExpandsTheCurrentFolder) {
    form.SetFocus(browser.get());
    // Left and Right collapse and expand the current folder, and Enter opens the selected folder.
    KeyDown(platform::keys::kLeft);
    EXPECT_FALSE(browser->expanded());
    EXPECT_EQ(Names().size(), 2u);
    KeyDown(platform::keys::kRight);
    EXPECT_TRUE(browser->expanded());
    EXPECT_EQ(Names().size(), 6u);
    KeyDown(platform::keys::kDown);
    EXPECT_EQ(browser->selectedRow(), 1);
    KeyDown(platform::keys::kEnter);  // opens sub1
    EXPECT_EQ(browser->currentPath(), root + "sub1/");
    // End selects the last entry.
    KeyDown(platform::keys::kEnd);
    EXPECT_EQ(browser->selectedRow(), static_cast<int>(browser->entries().size()) - 1);
}

TEST_F(PathTest, ListUpFilesFiltersAndAppendsFolders) {
    std::vector<std::string> results{"stale"};
    // ListUpFiles replaces the list, dropping "stale"; with 0 it gives matching files only, and
    // with 1 it appends the folders after them.
    browser->ListUpFiles(root, results, {"*.ini"}, 0);
    EXPECT_EQ(results, (std::vector<std::string>{root + "A.INI", root + "b.ini"}));
    browser->ListUpFiles(root, results, {"*.txt"}, 1);
    EXPECT_EQ(results, (std::vector<std::string>{root + "c.txt", root + "sub1", root + "sub2"}));
}

TEST_F(PathTest, ADisabledBrowserIsBlurredAndTakesNoInput) {
    // A copy of the surface before disabling, to show that disabling redraws it.
    const render::Picture sharp = browser->surface();
    browser->SetEnabled(false);
    EXPECT_NE(browser->surface().pixels(), sharp.pixels());
    // The click on sub1 is ignored, so the current folder stays the root.
    ClickEntry("sub1");
    EXPECT_EQ(browser->currentPath(), root);
}

}  // namespace
}  // namespace tev::widgets

/*
 * Tests the inotify-backed file watch against real files in a scratch folder. It checks which disk
 * changes to the watched files are reported, and that TakeChanges reports a change once and then
 * clears it. It also checks how SetFiles treats pending changes and missing folders, and how a
 * watch follows its paths when their folder is removed or renamed away and made again. Each test
 * builds its own watch and calls TakeChanges straight after each change, with no sleep in between.
 */
#include "platform/sdl/inotify_file_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace tev::platform {
namespace {

namespace fs = std::filesystem;

class InotifyFileWatchTest : public ::testing::Test {
protected:
    // The layout is a.ini and other.txt at the top and a.bmp inside sub, so both watched folders
    // also hold unwatched names.
    InotifyFileWatchTest() {
        folder = fs::temp_directory_path() / ("tev-watch-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        Write(folder / "a.ini", "one");
        Write(folder / "sub" / "a.bmp", "image");
        Write(folder / "other.txt", "x");
    }
    ~InotifyFileWatchTest() override {
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing in the destructor.
        fs::remove_all(folder, ec);
    }
    // Binary mode writes the text byte for byte.
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    fs::path folder;
};

// What happens on disk, and whether the watch of a.ini and sub/a.bmp reports it.
struct DiskChange {
    const char* what;
    // Applied to the fixture's folder to make the change on disk.
    std::function<void(const fs::path&)> make;
    // Whether TakeChanges must report this change.
    bool reported;
};

TEST_F(InotifyFileWatchTest, ReportsChangesOfTheWatchedFilesOnly) {
    const DiskChange changes[] = {
        {"written in place", [](const fs::path& f) { Write(f / "a.ini", "two"); }, true},
        {"the image in its own folder", [](const fs::path& f) { Write(f / "sub" / "a.bmp", "new"); }, true},
        {"replaced by a rename, as editors save",
         [](const fs::path& f) {
             // Writing a hidden file and renaming it over a.ini replaces the file at the same
             // path, and this must still count as a change.
             Write(f / ".a.ini.swp", "three");
             fs::rename(f / ".a.ini.swp", f / "a.ini");
         },
         true},
        {"removed", [](const fs::path& f) { fs::remove(f / "a.ini"); }, true},
        {"created again", [](const fs::path& f) { Write(f / "a.ini", "four"); }, true},
        {"another file of the folder", [](const fs::path& f) { Write(f / "other.txt", "y"); }, false},
        {"a file of the same name elsewhere", [](const fs::path& f) { Write(f / "sub" / "a.ini", "z"); }, false},
        {"only read", [](const fs::path& f) { std::ifstream(f / "a.ini").get(); }, false},
    };
    auto watch = CreateInotifyFileWatch();
    // The sub/../sub path has to match the same file the writes below touch.
    ASSERT_TRUE(watch->SetFiles({folder / "a.ini", folder / "sub" / ".." / "sub" / "a.bmp"}));
    // Setting the files alone reports nothing.
    EXPECT_FALSE(watch->TakeChanges());
    for (const DiskChange& change : changes) {
        change.make(folder);
        EXPECT_EQ(watch->TakeChanges(), change.reported) << change.what;
        EXPECT_FALSE(watch->TakeChanges()) << change.what << ": taken once";
    }
}

TEST_F(InotifyFileWatchTest, TheSameFilesKeepAChangeNotYetTakenAndOtherFilesDropIt) {
    auto watch = CreateInotifyFileWatch();
    ASSERT_TRUE(watch->SetFiles({folder / "a.ini"}));
    Write(folder / "a.ini", "two");
    // Setting the same file again keeps the write made before it, and that write is then reported.
    ASSERT_TRUE(watch->SetFiles({folder / "a.ini"}));
    EXPECT_TRUE(watch->TakeChanges());

    Write(folder / "a.ini", "three");
    // Switching to other.txt drops the pending a.ini change, and later a.ini writes go unseen.
    ASSERT_TRUE(watch->SetFiles({folder / "other.txt"}));
    EXPECT_FALSE(watch->TakeChanges());
    Write(folder / "a.ini", "four");
    EXPECT_FALSE(watch->TakeChanges());

    // An empty list is accepted and watches nothing.
    EXPECT_TRUE(watch->SetFiles({}));
    Write(folder / "other.txt", "z");
    EXPECT_FALSE(watch->TakeChanges());
}

TEST_F(InotifyFileWatchTest, AMissingFolderIsReportedAndTheOthersAreWatched) {
    auto watch = CreateInotifyFileWatch();
    // SetFiles returns false because one folder is missing, yet a.ini in the existing folder is
    // still watched.
    EXPECT_FALSE(watch->SetFiles({folder / "missing" / "a.bmp", folder / "a.ini"}));
    Write(folder / "a.ini", "two");
    EXPECT_TRUE(watch->TakeChanges());
}

TEST_F(InotifyFileWatchTest, FollowsThePathWhenTheFolderIsRemovedOrRenamedAwayAndMadeAgain) {
    const struct {
        const char* what;
        std::function<void(const fs::path& sub, const fs::path& away)> remove;
    } cases[] = {
        {"removed", [](const fs::path& sub, const fs::path&) { fs::remove_all(sub); }},
        {"renamed away", [](const fs::path& sub, const fs::path& away) { fs::rename(sub, away); }},
    };
    const fs::path sub = folder / "sub";
    const fs::path away = folder / "away";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the renamed case left, so each case starts with sub present and no away
        // folder.
        fs::remove_all(away);
        fs::create_directories(sub);
        Write(sub / "a.bmp", "image");
        auto watch = CreateInotifyFileWatch();
        ASSERT_TRUE(watch->SetFiles({sub / "a.bmp"}));

        c.remove(sub, away);
        EXPECT_TRUE(watch->TakeChanges()) << "the file went with its folder";
        // Only the rename leaves an away folder, and writes there must not be reported.
        if (fs::exists(away)) {
            Write(away / "a.bmp", "edited where it went");
            EXPECT_FALSE(watch->TakeChanges()) << "the folder renamed away is not watched";
        }
        fs::create_directory(sub);
        // Recreating the folder alone already counts as a change to the watched path.
        EXPECT_TRUE(watch->TakeChanges()) << "the folder made again";
        Write(sub / "a.bmp", "back");
        EXPECT_TRUE(watch->TakeChanges()) << "a file of the folder made again";
        Write(sub / "a.bmp", "edited");
        EXPECT_TRUE(watch->TakeChanges());
        if (fs::exists(away)) {
            Write(away / "a.bmp", "edited again where it went");
            EXPECT_FALSE(watch->TakeChanges());
        }
        // Asked for the same file again, as the window does after a reload, the watch stays on the path.
        ASSERT_TRUE(watch->SetFiles({sub / "a.bmp"}));
        Write(sub / "a.bmp", "saved once more");
        EXPECT_TRUE(watch->TakeChanges());
    }
}

}  // namespace
}  // namespace tev::platform

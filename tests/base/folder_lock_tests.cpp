/*
 * Exercises FolderLock, which takes an application folder, makes the pic folder inside it if
 * needed, and reports through state() whether this holder Acquired it, another holder has it, or
 * it is Unavailable with a reason(). folder() gives the canonical pic path, so different spellings
 * and symbolic links that lead to one pic folder meet on one lock, even within one process. A pic
 * folder that the lock made and left empty is gone once that lock is destroyed. Each test works in
 * its own folder under the temporary directory, named by process id and test name.
 */
#include "base/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace tev {
namespace {

namespace fs = std::filesystem;

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tev_lock_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(FolderLockTest, OnlyOneHolderPerPicFolderWhateverThePathAndAnEmptyPicMadeForItGoes) {
    const fs::path home = root / "home";
    fs::create_directories(home / "sub");
    auto first = std::make_unique<FolderLock>(home);
    EXPECT_EQ(first->state(), FolderLock::State::Acquired);
    EXPECT_EQ(first->folder(), fs::canonical(home / "pic"));
    {
        // Another spelling of the same folder is the same lock; a folder inside it is another one.
        FolderLock second(home / "sub" / "..");
        EXPECT_EQ(second.state(), FolderLock::State::HeldElsewhere);
        FolderLock inner(home / "sub");
        EXPECT_EQ(inner.state(), FolderLock::State::Acquired);
        { std::ofstream(home / "sub" / "pic" / "frame.bmp") << "a frame"; }
    }
    // Destroying the first lock releases home/pic and removes it because nothing was put in it, so
    // third makes it afresh and acquires it.
    first.reset();
    FolderLock third(home);
    EXPECT_EQ(third.state(), FolderLock::State::Acquired);
    // The pic folder that got a frame stays; the one left empty went with its lock.
    EXPECT_TRUE(fs::exists(home / "sub" / "pic" / "frame.bmp"));
    EXPECT_EQ(std::distance(fs::directory_iterator(home / "sub"), fs::directory_iterator()), 1);
}

TEST_F(FolderLockTest, TwoApplicationFoldersWithOnePicFolderShareTheLock) {
    fs::create_directories(root / "one" / "pic");
    fs::create_directories(root / "two");
    fs::create_directory_symlink(root / "one" / "pic", root / "two" / "pic");
    const FolderLock one(root / "one");
    ASSERT_EQ(one.state(), FolderLock::State::Acquired);
    const FolderLock two(root / "two");
    EXPECT_EQ(two.state(), FolderLock::State::HeldElsewhere);
    EXPECT_EQ(two.folder(), fs::canonical(root / "one" / "pic"));
}

// An application folder that can be entered but not read: the pic folder in it is still locked.
// Root reads any folder, so as root the folders are looked at as the user "nobody".
TEST_F(FolderLockTest, AFolderThatCanBeEnteredButNotReadIsLockedThroughItsPicFolder) {
    const fs::path home = root / "home";
    fs::create_directories(home / "pic");
    fs::permissions(root, fs::perms::all);
    fs::permissions(home / "pic", fs::perms::all);
    const bool asRoot = ::geteuid() == 0;
    fs::permissions(home, asRoot ? fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec
                                 : fs::perms::owner_write | fs::perms::owner_exec);
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        ASSERT_EQ(::seteuid(kNobody), 0);
    }
    FolderLock::State first = FolderLock::State::Unavailable;
    FolderLock::State second = FolderLock::State::Unavailable;
    {
        const FolderLock a(home);
        const FolderLock b(home);
        first = a.state();
        second = b.state();
    }
    if (asRoot) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    // Permissions go back to owner_all so that TearDown can remove the tree.
    fs::permissions(home, fs::perms::owner_all);
    EXPECT_EQ(first, FolderLock::State::Acquired);
    EXPECT_EQ(second, FolderLock::State::HeldElsewhere);
}

TEST_F(FolderLockTest, APicFolderThatCannotBeMadeOrOpenedIsUnavailableWithTheReason) {
    { std::ofstream(root / "pic") << "a file in the way"; }
    const FolderLock file(root);
    EXPECT_EQ(file.state(), FolderLock::State::Unavailable);
    EXPECT_NE(file.reason().find("cannot open it"), std::string::npos) << file.reason();

    // The lock makes only the pic folder and never the missing parents, so a missing application
    // folder is Unavailable and nothing is created along the way.
    const FolderLock missing(root / "no" / "such" / "folder");
    EXPECT_EQ(missing.state(), FolderLock::State::Unavailable);
    EXPECT_NE(missing.reason().find("cannot make it"), std::string::npos) << missing.reason();
    EXPECT_FALSE(fs::exists(root / "no"));
}

}  // namespace
}  // namespace tev

#include "base/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace tev {
namespace {

namespace fs = std::filesystem;

TEST(FolderLock, OnlyOneHolderPerFolderWhateverThePathAndNoFileIsMade) {
    const fs::path folder = fs::temp_directory_path() / ("tev_lock_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    auto first = std::make_unique<FolderLock>(folder);
    EXPECT_EQ(first->state(), FolderLock::State::Acquired);
    {
        // Another spelling of the same folder is the same lock; a folder inside it is another one.
        FolderLock second(folder / "sub" / "..");
        EXPECT_EQ(second.state(), FolderLock::State::HeldElsewhere);
        FolderLock inner(folder / "sub");
        EXPECT_EQ(inner.state(), FolderLock::State::Acquired);
    }
    first.reset();
    FolderLock third(folder);
    EXPECT_EQ(third.state(), FolderLock::State::Acquired);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

TEST(FolderLock, AMissingFolderIsReportedAsUnknown) {
    FolderLock lock("/no/such/folder");
    EXPECT_EQ(lock.state(), FolderLock::State::Unavailable);
}

}  // namespace
}  // namespace tev

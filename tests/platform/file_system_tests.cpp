/*
 * Tests the platform file helpers. Folder and file listings come back sorted by name with
 * dot-entries left out, and existence checks are exercised. The drive list must begin at the root,
 * environment lookup is checked, and the system colour table must accept the toolkit's indices
 * while refusing ones out of range.
 */
#include "platform/file_system.h"

#include "platform/system_colors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tev::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileSystem, ListsSortedFoldersAndFilesWithoutHiddenOnes) {
    // The process id in the name keeps concurrent runs apart, and remove_all clears any leftover
    // first.
    const fs::path base = fs::temp_directory_path() / ("tev_fs_test_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "zeta");
    fs::create_directories(base / "alpha");
    fs::create_directories(base / ".hidden");
    std::ofstream(base / "b.ini") << "x";
    std::ofstream(base / "a.ini") << "x";
    std::ofstream(base / ".secret") << "x";
    // The folder carries a trailing slash. Subfolders come back as that string joined to their
    // names, while files come back as bare names.
    const std::string folder = base.string() + "/";
    EXPECT_EQ(ListSubfolders(folder), (std::vector<std::string>{folder + "alpha", folder + "zeta"}));
    EXPECT_EQ(ListFiles(folder), (std::vector<std::string>{"a.ini", "b.ini"}));
    EXPECT_TRUE(PathExists(base / "a.ini"));
    EXPECT_FALSE(PathExists(base / "c.ini"));
    // A missing folder yields an empty list.
    EXPECT_TRUE(ListFiles(folder + "missing/").empty());
    fs::remove_all(base);
}

TEST(FileSystem, DrivesStartWithTheRoot) {
    const auto drives = SystemDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].root, "/");
    // Every drive root, not only the first, ends in '/'.
    for (const auto& d : drives) EXPECT_EQ(d.root.back(), '/');
}

TEST(FileSystem, EnvironmentLookUp) {
    ::setenv("TEV_PLATFORM_TEST_VALUE", "yes", 1);
    EXPECT_EQ(LookUpEnvironment("TEV_PLATFORM_TEST_VALUE"), "yes");
    EXPECT_FALSE(LookUpEnvironment("TEV_PLATFORM_TEST_UNSET_VALUE").has_value());
}

TEST(SystemColors, TheToolkitsIndicesAreInTheTable) {
    for (int index : {5, 6, 8, 13, 15, 16, 18, 20, 21, 23, 24}) EXPECT_TRUE(SystemColor(index).has_value()) << index;
    EXPECT_EQ(*SystemColor(syscolor::kWindow), 0xFFFFFFu);
    EXPECT_FALSE(SystemColor(-1).has_value());
    // Indices below zero and 31 are outside the table.
    EXPECT_FALSE(SystemColor(31).has_value());
}

}  // namespace
}  // namespace tev::platform

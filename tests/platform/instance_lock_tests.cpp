/*
 * Tests a file-based lock that admits one holder at a time. While the first lock lives, a second
 * on the same file reports HeldElsewhere, and destroying the first lets a third acquire it. A lock
 * file that cannot be created reports Unavailable.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace tev::platform {
namespace {

TEST(InstanceLock, OnlyOneHolderAtATime) {
    const auto file = std::filesystem::temp_directory_path() / ("tev_lock_test_" + std::to_string(::getpid()));
    auto first = std::make_unique<InstanceLock>(file);
    EXPECT_EQ(first->state(), InstanceLock::State::Acquired);
    {
        InstanceLock second(file);
        EXPECT_EQ(second.state(), InstanceLock::State::HeldElsewhere);
    }
    // Destroying the first holder is what releases the lock.
    first.reset();
    InstanceLock third(file);
    EXPECT_EQ(third.state(), InstanceLock::State::Acquired);
    std::filesystem::remove(file);
}

TEST(InstanceLock, AnUnusableLockFileIsReportedAsUnknown) {
    InstanceLock lock("/no/such/folder/tev.lock");
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
}

}  // namespace
}  // namespace tev::platform

#pragma once

#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tev {

// Runs `check` on every file of tests/data/malformed/`kind` with its bytes and the outcome `expected`
// gives for its name. Every file there must have an expected outcome and every outcome a file, so
// that a file added without one, or one that went missing, fails the test.
template <class Outcome>
void ForEachMalformedFile(
    const std::string& kind, const std::map<std::string, Outcome>& expected,
    const std::function<void(const std::string& name, const std::string& bytes, const Outcome& outcome)>& check) {
    const std::filesystem::path folder = std::filesystem::path(TEV_SOURCE_DIR) / "tests" / "data" / "malformed" / kind;
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++seen;
        const auto it = expected.find(name);
        ASSERT_NE(it, expected.end()) << "no expected outcome for this file";
        check(name, ReadFileBytes(entry.path(), name), it->second);
    }
    EXPECT_EQ(seen, expected.size());
}

}  // namespace tev

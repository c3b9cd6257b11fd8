#pragma once
// A directory of its own for the running test, under the build tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Emptied and created afresh; the same path in a death test's child process, so the parent can
// read what the child wrote. A run of the whole binary (the shuffled ctest case) gives another
// root in TEST_FILES_ROOT, so it never shares a directory with a single test running beside it.
inline std::filesystem::path freshtestdir() {
    const char* root = std::getenv("TEST_FILES_ROOT");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = (root ? std::filesystem::path(root)
                           : std::filesystem::path(TEST_BIN_DIR).parent_path() / "testfiles") /
                     (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

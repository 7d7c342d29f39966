/*
 * Fixture shared by the preference store tests. SetUp opens both static stores in a new temporary
 * folder and TearDown closes them before deleting it, so no test sees values of another.
 */
#pragma once
// A fresh data folder per test with both stores opened in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/io/StoredPrefs.h"

class PrefsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log output to stderr is off during a test and comes back in TearDown.
        engine::Log::SetStderrEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        engine::io::ProtectedPrefs::Open(folder);
        engine::io::StoredPrefs::Open(folder);
    }
    void TearDown() override {
        engine::io::ProtectedPrefs::Close();
        engine::io::StoredPrefs::Close();
        // With an error code, a failed removal doesn't throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        engine::Log::SetStderrEnabled(true);
    }
    std::filesystem::path folder;
};

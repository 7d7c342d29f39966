// Whole-file reads: the exact bytes at any size around the first read's block, and the
// limit refused rather than allocated.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// The limit itself is allowed: 16 bytes pass with a limit of 16 and 17 are refused. The empty file
// is a success with no bytes, not an error.
TEST(FileBytes, ReadsEveryByteAndRefusesMissingAndOversizedFiles) {
    const fs::path dir = fs::temp_directory_path() / ("filebytes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        size_t size, maxBytes;
        bool ok;
    } cases[] = {{0, 16, true}, {1, 16, true}, {16, 16, true}, {17, 16, false}, {(64 << 10) + 3, 1 << 20, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> want(c.size);
        // As 31 is odd, the pattern goes through all 256 byte values before it repeats, so bytes
        // shifted by a few places or zeroed in a block show up in the comparison.
        for (size_t i = 0; i < c.size; ++i) want[i] = uint8_t(i * 31 + 7);
        const fs::path file = dir / ("f" + std::to_string(c.size));
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(want.data()), std::streamsize(c.size));
        // Starts with old content, which a successful read must replace; for the empty file the
        // vector has to end up empty.
        std::vector<uint8_t> got{1, 2, 3};
        std::string error;
        EXPECT_EQ(engine::ReadFileBytes(file, got, &error, c.maxBytes), c.ok) << c.size;
        if (c.ok)
            EXPECT_EQ(got, want) << c.size;
        else
            EXPECT_NE(error.find("too large"), std::string::npos) << error;
    }
    std::vector<uint8_t> got;
    std::string error;
    EXPECT_FALSE(engine::ReadFileBytes(dir / "missing", got, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace

#pragma once
// A whole file read in one go: asset loading at start-up reads many files, and a read
// through a stream iterator costs a call per byte. And a whole file written so that it is
// never seen half written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The file's bytes. False, with a reason in `error`, when it cannot be read or holds
// more than maxBytes (a runaway file must not allocate gigabytes).
bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string* error = nullptr,
                   size_t maxBytes = size_t(256) << 20);

// Writes the bytes to path + ".tmp" and renames that over `path`: a write cut short
// leaves the old file in place. False, with a reason in `error`, when it cannot.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace engine

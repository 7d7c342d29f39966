#pragma once
// Whole-file reads and crash-safe replacement of files in a base folder (normally the
// persistent data folder). Paths given as outside input are resolved against their base
// and refused when they would leave it ("..", absolute paths, symbolic links out).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

class File {
public:
    // base / relative when the result stays inside base, otherwise nullopt. relative must
    // be a relative path without ".." components that climb out of base, NUL bytes or a
    // root; an existing symbolic link on the way may not point outside base either.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& base, std::string_view relative);
    // Resolve against Application::PersistentDataPath().
    static std::optional<std::filesystem::path> InDataFolder(std::string_view relative);

    static bool Exists(const std::filesystem::path& path);
    // Reads the whole file. False (with a reason in error) when it cannot be read or is
    // larger than maxBytes.
    static bool ReadAll(const std::filesystem::path& path, std::string& out, std::string* error = nullptr,
                        size_t maxBytes = 256u << 20);
    // Writes data to a temporary file beside path, flushes it to disk and renames it over
    // path, so readers see either the old or the new content, never a torn file.
    // mode is the new file's permission bits.
    static bool WriteAtomically(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                                unsigned mode = 0644);
    static bool Delete(const std::filesystem::path& path);
};

}  // namespace engine::io

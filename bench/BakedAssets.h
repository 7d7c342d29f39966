#pragma once
// Where a benchmark finds the build's baked content: $STENCIL_BINARY_DIR/assets, else
// beside or above the program, else ./assets. Empty when none holds the pictures.
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

inline std::filesystem::path FindBakedAssets() {
    std::vector<std::filesystem::path> dirs;
    if (const char* b = std::getenv("STENCIL_BINARY_DIR")) dirs.push_back(std::filesystem::path(b) / "assets");
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    dirs.push_back(exe / "assets");
    dirs.push_back(exe.parent_path() / "assets");
    dirs.push_back("assets");
    for (const auto& dir : dirs)
        if (std::filesystem::exists(dir / "Game/Pictures")) return dir;
    return {};
}

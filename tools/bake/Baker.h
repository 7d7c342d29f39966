#pragma once
// The whole bake: reads content/ and the art package, writes the resource folder,
// validates it, and skips the work when nothing it reads has changed.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/bake/Levels.h"
#include "tools/bake/Palette.h"
#include "tools/bake/Pictures.h"

namespace bake {

// Bumped when the baker's output changes for the same inputs.
inline constexpr const char* BAKER_VERSION = "2";

struct BakeOptions {
    std::filesystem::path Content;  // content/ of the repository
    std::filesystem::path Art;      // the art package's folder of SVG files
    std::filesystem::path Out;
    bool Force = false;
    bool Verbose = false;
};

struct BakeResult {
    bool Ok = false;
    bool Skipped = false;  // inputs unchanged since the last good bake
    std::vector<std::string> Errors;
    std::vector<std::string> Rejected;  // "name: reason" for candidate pictures left out
    std::map<std::string, std::string> Manifest;
};

// Content loaded and pictures built, without writing anything (the sheets use this too).
struct Content {
    std::vector<Family> Families;
    PaintSurfaces Surfaces;
    LevelPlan Plan;
    std::vector<Picture> Pictures;
    std::vector<int> Orders[2];
    std::vector<std::string> Rejected;
};

bool LoadContent(const BakeOptions& options, Content& out, std::string& error);
BakeResult Bake(const BakeOptions& options);

// Default locations relative to the repository root.
BakeOptions DefaultOptions(const std::filesystem::path& repository);

}  // namespace bake

#pragma once
// Checks a baked resource folder as the game will read it; every fault is one line
// naming the file.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/bake/Surfaces.h"

namespace bake {

inline constexpr int PATTERN_WIDTH = 1071, PATTERN_HEIGHT = 1392;  // the canvas at 100 px per unit

// `surfaces`: what the stages' paint must show on.
std::vector<std::string> ValidateAssets(const std::filesystem::path& root, const PaintSurfaces& surfaces);
// The sounds of Audio/Sounds.json against the limits of SoundCheck.h (part of the above).
std::vector<std::string> ValidateSounds(const std::filesystem::path& root);

}  // namespace bake

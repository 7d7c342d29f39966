#pragma once
// UI and game art drawn from vector recipes (content/art.json holds the palette and sizes).
#include <filesystem>

#include "tools/bake/Files.h"

namespace bake {

void BakeArt(OutputFolder& out, const std::filesystem::path& content);

}  // namespace bake

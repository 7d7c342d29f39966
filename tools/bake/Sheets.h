#pragma once
// Review sheets: every picture of both orders finished in a numbered grid, and one
// level's stages side by side.
#include <string>

#include "engine/render/vector/PixelBuffer.h"
#include "tools/bake/Baker.h"

namespace bake {

engine::vector::PixelBuffer ContactSheet(const Content& content);
engine::vector::PixelBuffer LevelSheet(const Content& content, int order, int level);

}  // namespace bake

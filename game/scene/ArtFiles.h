#pragma once
// The game's art files as textures, one per file while anything holds it. The scene's
// builders load the same art for several pieces (the can on the gift, in the shop and
// in play; the star on the label and in the sparkles; the finish background on the
// success screen and behind the picture), and each load decoded its own pixels. A weak
// reference per file shares the texture while it is held and lets it go with its last
// holder, so art of a screen torn down is not kept for a screen that may never come.
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace Game::Scene {

// The texture of art `path` (a resource path without ".png"): the one already held when
// there is one, else loaded (decoded when first drawn). Null, with `error` set, when the
// file is missing, leaves the resource root or is not an image we take.
std::shared_ptr<engine::render::Texture2D> ArtTexture(const std::string& path, std::string* error = nullptr);

}  // namespace Game::Scene

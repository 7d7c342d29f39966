#pragma once
// Art the scene draws itself with the vector canvas, turned into textures.
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/render/vector/PixelBuffer.h"

namespace Game::Scene {

// A texture of the canvas's premultiplied pixels (rows top first), straight alpha.
std::shared_ptr<engine::render::Texture2D> TextureFromPixels(const engine::vector::PixelBuffer& px);

}  // namespace Game::Scene

#pragma once
// The baked UI art as the builders use it: sprites by resource path, each loaded once, and
// the nine-slice borders the baker wrote beside them in UI/Art.json, so an image is sliced
// where its art was drawn to stretch.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace Game::Scene {

class UiArt {
public:
    // Reads the art index of the resource root; without one every border is zero.
    UiArt();

    // The sprite of `path` (no extension); null, with a warning, when the art is missing.
    std::shared_ptr<engine::render::Sprite> Get(const std::string& path);
    // Left, bottom, right, top in sprite pixels, as the image takes them (the art index
    // lists left, top, right, bottom); zero for art without a border.
    engine::Vector4 SliceBorder(const std::string& path) const;

    static constexpr const char* INDEX_PATH = "UI/Art.json";

private:
    std::map<std::string, std::shared_ptr<engine::render::Sprite>> _sprites;
    std::map<std::string, engine::Vector4> _borders;
};

}  // namespace Game::Scene

/*
 * Keeps two maps keyed by art path: the borders, filled once from the index at construction, and
 * the sprites, filled as they are asked for. A problem with the index costs only borders, since
 * Get does not consult it.
 */
#include "game/scene/screens/UiArt.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "game/scene/ArtFiles.h"

namespace Game::Scene {

UiArt::UiArt() {
    std::ifstream in(engine::Resources::Root() / INDEX_PATH);
    if (!in) {
        engine::Log::Warning(std::string("No UI art index ") + INDEX_PATH + ": sliced images keep no borders");
        return;
    }
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    // A failed parse gives a discarded value, which is not an object either, so this one test
    // covers both cases.
    if (!index.is_object()) {
        engine::Log::Warning(std::string("Unreadable UI art index ") + INDEX_PATH);
        return;
    }
    for (const auto& [path, entry] : index.items()) {
        auto slice = entry.is_object() ? entry.find("Slice") : entry.end();
        if (!entry.is_object() || slice == entry.end()) continue;
        if (!slice->is_array() || slice->size() != 4 ||
            !std::all_of(slice->begin(), slice->end(), [](const auto& v) { return v.is_number(); })) {
            engine::Log::Warning("UI art " + path + ": Slice is not four numbers");
            continue;
        }
        const auto at = [&](size_t i) { return (*slice)[i].get<float>(); };
        // Swaps the second and fourth numbers to go from the index's order to the image's: [1, 2,
        // 3, 4] is stored as (1, 4, 3, 2).
        _borders[path] = {at(0), at(3), at(2), at(1)};
    }
}

std::shared_ptr<engine::render::Sprite> UiArt::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = _sprites.find(path);
    if (it != _sprites.end()) return it->second;
    std::string error;
    auto texture = ArtTexture(path, &error);
    std::shared_ptr<engine::render::Sprite> sprite;
    if (texture)
        sprite = engine::render::Sprite::Create(texture);
    else
        engine::Log::Warning("Missing UI art " + path + ": " + error);
    // A failed load is stored as null too, so missing art is tried and warned about once per path.
    return _sprites[path] = sprite;
}

engine::Vector4 UiArt::SliceBorder(const std::string& path) const {
    auto it = _borders.find(path);
    return it == _borders.end() ? engine::Vector4(0) : it->second;
}

}  // namespace Game::Scene

#include "game/scene/ArtFiles.h"

#include <map>

#include "engine/core/Resources.h"

namespace Game::Scene {

using engine::render::Texture2D;

std::shared_ptr<Texture2D> ArtTexture(const std::string& path, std::string* error) {
    // Keyed by the file, not the resource path: a test or a second runtime with another
    // resource root must not be handed the first root's pixels.
    const std::filesystem::path file = engine::Resources::Resolve(path + ".png");
    if (file.empty()) {
        if (error) *error = "the path leaves the resource root";
        return nullptr;
    }
    static std::map<std::string, std::weak_ptr<Texture2D>> held;
    const std::string key = file.string();
    if (auto it = held.find(key); it != held.end())
        if (auto texture = it->second.lock()) return texture;
    // A file that fails is looked for again next time: it may come (the web build
    // fetches the large images after the start).
    auto texture = Texture2D::LoadPNGFile(key, error);
    if (!texture) return nullptr;
    // Entries of art let go are dropped as others come, so the table stays the size of
    // the art in use.
    std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
    held[key] = texture;
    return texture;
}

}  // namespace Game::Scene

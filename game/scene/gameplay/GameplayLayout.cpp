/*
 * Parses the layout file into one JSON document and answers typed lookups in it. The getters go
 * through At, which gives null for a path that isn't there, then check the type before converting.
 * On a mismatch they return the caller's fallback, or an empty list from Points.
 */
#include "game/scene/gameplay/GameplayLayout.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Game::Scene {

bool GameplayLayout::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return false;
    // With exceptions switched off by the last argument, malformed text comes back as a discarded
    // value.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("Gameplay layout is not valid JSON, using defaults: " + file.string());
        return false;
    }
    // Replaced only once the new document has passed, so a failed Load leaves the earlier values
    // in place.
    _doc = std::move(doc);
    return true;
}

GameplayLayout GameplayLayout::LoadDefault() {
    GameplayLayout layout;
    if (layout.Load(engine::Resources::Root() / RESOURCE_PATH)) return layout;
    if (const char* src = std::getenv("STENCIL_SOURCE_DIR"))
        if (layout.Load(std::filesystem::path(src) / "content/layout/gameplay.json")) return layout;
    engine::Log::Warning("Gameplay layout not found, using defaults");
    return layout;
}

const nlohmann::json* GameplayLayout::At(const std::string& pointer) const {
    try {
        // A pointer that doesn't start with a slash makes this constructor throw, which the catch
        // below turns into null.
        nlohmann::json::json_pointer p(pointer);
        if (!_doc.contains(p)) return nullptr;
        return &_doc.at(p);
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

float GameplayLayout::Float(const std::string& pointer, float fallback) const {
    const nlohmann::json* j = At(pointer);
    return j && j->is_number() ? j->get<float>() : fallback;
}

int GameplayLayout::Int(const std::string& pointer, int fallback) const {
    const nlohmann::json* j = At(pointer);
    // A value written as 3.0 is a float to the parser, so it is refused here and the fallback is
    // used.
    return j && j->is_number_integer() ? j->get<int>() : fallback;
}

namespace {
bool Numbers(const nlohmann::json* j, size_t n) {
    if (!j || !j->is_array() || j->size() != n) return false;
    for (const auto& v : *j)
        if (!v.is_number()) return false;
    return true;
}
}  // namespace

engine::Vector2 GameplayLayout::Vec2(const std::string& pointer, engine::Vector2 fallback) const {
    const nlohmann::json* j = At(pointer);
    if (!Numbers(j, 2)) return fallback;
    return {(*j)[0].get<float>(), (*j)[1].get<float>()};
}

engine::Vector3 GameplayLayout::Vec3(const std::string& pointer, engine::Vector3 fallback) const {
    const nlohmann::json* j = At(pointer);
    if (!Numbers(j, 3)) return fallback;
    return {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
}

engine::Color GameplayLayout::ColorOf(const std::string& pointer, engine::Color fallback) const {
    const nlohmann::json* j = At(pointer);
    if (!j || !j->is_string()) return fallback;
    std::string s = j->get<std::string>();
    // Takes the form "#RRGGBB" alone: "#FF8000" becomes 255, 128, 0, with alpha fixed at 255.
    if (s.size() != 7 || s[0] != '#') return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    if (!end || *end != '\0') return fallback;
    return engine::Color::FromBytes(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                    static_cast<uint8_t>(v), 255);
}

std::vector<int> GameplayLayout::Ints(const std::string& pointer, std::vector<int> fallback) const {
    const nlohmann::json* j = At(pointer);
    if (!j || !j->is_array()) return fallback;
    std::vector<int> out;
    for (const auto& v : *j) {
        // One bad entry drops the whole list, so file values and defaults don't mix. An empty
        // array is valid and stays empty.
        if (!v.is_number_integer()) return fallback;
        out.push_back(v.get<int>());
    }
    return out;
}

std::vector<engine::Vector2> GameplayLayout::Points(const std::string& pointer) const {
    std::vector<engine::Vector2> out;
    const nlohmann::json* j = At(pointer);
    if (!j || !j->is_array()) return out;
    for (const auto& p : *j) {
        if (!Numbers(&p, 2)) return {};
        out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return out;
}

uint32_t GameplayLayout::LayerMask(const std::string& pointer, std::vector<int> fallback) const {
    uint32_t mask = 0;
    // Layers 0 and 3 give 1 | 8 = 9. Numbers outside 0 to 31 have no bit in the mask and are
    // skipped.
    for (int layer : Ints(pointer, std::move(fallback)))
        if (layer >= 0 && layer < 32) mask |= 1u << layer;
    return mask;
}

}  // namespace Game::Scene

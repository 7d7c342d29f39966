#pragma once
// The tunable look of the painting scene (camera, canvas, easel, background, spray can,
// peel effect, hints, snapshot cameras) read from the gameplay layout file. Values are
// addressed by JSON pointer ("/Camera/HalfHeight"); anything missing or of the wrong
// type keeps the builder's default.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace Game::Scene {

class GameplayLayout {
public:
    static constexpr const char* RESOURCE_PATH = "Layout/gameplay.json";

    bool Load(const std::filesystem::path& file);
    // The resource root's copy, else the source tree's (development runs and tests).
    static GameplayLayout LoadDefault();

    float Float(const std::string& pointer, float fallback) const;
    int Int(const std::string& pointer, int fallback) const;
    engine::Vector2 Vec2(const std::string& pointer, engine::Vector2 fallback) const;
    engine::Vector3 Vec3(const std::string& pointer, engine::Vector3 fallback) const;
    engine::Color ColorOf(const std::string& pointer, engine::Color fallback) const;
    std::vector<int> Ints(const std::string& pointer, std::vector<int> fallback) const;
    std::vector<engine::Vector2> Points(const std::string& pointer) const;
    // Render layers listed at pointer as a culling mask.
    uint32_t LayerMask(const std::string& pointer, std::vector<int> fallback) const;

private:
    const nlohmann::json* At(const std::string& pointer) const;
    nlohmann::json _doc = nlohmann::json::object();
};

}  // namespace Game::Scene

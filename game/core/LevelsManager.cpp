/*
 * Finds level assets and snapshot images by index. Level lookups build a resource path from the
 * current order and the index and give null for a missing asset; GetPlayableLevel walks upward
 * over such gaps. Miniatures go from PNG file to texture to a reduced sprite, and MakeMiniature
 * also serves callers that already hold a photo.
 */
#include "game/core/LevelsManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameEngine.h"
#include "game/core/GameEngineConstants.h"
#include "game/core/Level.h"

namespace Game::Core {

// Order 1 picks the second folder; other values fall back to the first.
std::string LevelsManager::LevelResourcePath(int order, int32_t index) {
    std::string folder = order == 1 ? GameEngineConstants::LevelResourcesPath_1
                                    : GameEngineConstants::LevelResourcesPath_0;
    return folder + "Level_" + std::to_string(index);
}

std::string LevelsManager::SnapshotFilePath(int32_t index) {
    return GameEngineConstants::SnapShotsPath() + "Level_" + std::to_string(index) + ".png";
}

std::shared_ptr<ILevel> LevelsManager::GetLevelByIndex(int32_t index) const {
    // Negative indexes would build "Level_-1": there is no such asset, so none either way.
    std::string path = LevelResourcePath(GameEngine::Instance()->Order, index);
    // Asking first makes a missing level a plain null, without calling the loader.
    if (!engine::Resources::Exists(path + ".json")) return nullptr;
    return engine::Resources::Load<ILevel>(path);
}

std::shared_ptr<Level> LevelsManager::GetPlayableLevel(int32_t index) const {
    const int32_t first = std::max<int32_t>(index, 0);
    for (int32_t i = first; i < GameEngine::LEVELS_COUNT; ++i) {
        if (auto level = GetLevelByIndex<Level>(i)) {
            // With index 5, and levels 5 and 6 failing while 7 loads, this logs "Level 5 to 6
            // cannot be loaded; going on with level 7"; if just 5 fails, the " to " part is
            // dropped.
            if (i > first)
                engine::Log::Error("Level " + std::to_string(first) +
                                   (i - 1 > first ? " to " + std::to_string(i - 1) : std::string()) +
                                   " cannot be loaded; going on with level " + std::to_string(i));
            return level;
        }
    }
    engine::Log::Error("No level from " + std::to_string(first) + " on can be loaded");
    return nullptr;
}

std::shared_ptr<engine::render::Sprite> LevelsManager::GetLevelMiniature(int32_t index) const {
    std::filesystem::path file = SnapshotFilePath(index);
    std::error_code ec;
    // The error_code form reports a failed file query as false instead of throwing, so a level
    // with no snapshot gives null without a log line.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The decoder resizes the texture to the image.
    auto texture = engine::render::Texture2D::Create(2, 2);
    std::string error;
    if (!texture->LoadImage(bytes, &error)) {
        engine::Log::Warning("Level snapshot unreadable: " + file.filename().string() + ": " + error);
        return nullptr;
    }
    return MakeMiniature(*texture);
}

std::shared_ptr<engine::render::Sprite> LevelsManager::MakeMiniature(const engine::render::Texture2D& photo) {
    const int screen = engine::Screen::Width() > 0 ? engine::Screen::Width() : 1080;
    // On a 1080-wide screen this is 200, so a 666 x 866 snapshot becomes 200 x 260 with its
    // proportions kept. The upper bound keeps a photo from being enlarged.
    const int width = std::clamp(int(std::lround(screen * MINIATURE_SCREEN_FRACTION)), 32, photo.Width());
    const int height = std::max(1, int(std::lround(float(photo.Height()) * float(width) / float(photo.Width()))));
    return engine::render::Sprite::Create(engine::render::Texture2D::Downscaled(photo, width, height), {0.5f, 0.5f});
}

}  // namespace Game::Core

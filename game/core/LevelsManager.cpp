#include "game/core/LevelsManager.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/core/GameEngine.h"
#include "game/core/GameEngineConstants.h"

namespace Game::Core {

std::string LevelsManager::LevelResourcePath(int order, int32_t index) {
    std::string folder = order == 1 ? GameEngineConstants::LevelResourcesPath_1 : GameEngineConstants::LevelResourcesPath_0;
    return folder + "Level_" + std::to_string(index);
}

std::string LevelsManager::SnapshotFilePath(int32_t index) {
    return GameEngineConstants::SnapShotsPath() + "Level_" + std::to_string(index) + ".png";
}

std::shared_ptr<ILevel> LevelsManager::GetLevelByIndex(int32_t index) const {
    // Negative indexes would build "Level_-1": there is no such asset, so none either way.
    std::string path = LevelResourcePath(GameEngine::Instance()->Order, index);
    if (!engine::Resources::Exists(path + ".json")) return nullptr;
    return engine::Resources::Load<ILevel>(path);
}

std::shared_ptr<SnapshotImage> LevelsManager::GetLevelMiniature(int32_t index) const {
    std::filesystem::path file = SnapshotFilePath(index);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::string error;
    auto image = SnapshotImage::LoadPng(file, error);
    if (!image) engine::Log::Warning("Level snapshot unreadable: " + error);
    return image;
}

}  // namespace Game::Core

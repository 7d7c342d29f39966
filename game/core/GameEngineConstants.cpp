/*
 * Adds the trailing slash only where it is missing: "/data" becomes "/data/", and "/data/" stays
 * unchanged.
 */
#include "game/core/GameEngineConstants.h"

#include "engine/core/Application.h"

namespace Game::Core {

std::string GameEngineConstants::SnapShotsPath() {
    std::string path = engine::Application::PersistentDataPath().string();
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace Game::Core

#pragma once
// Puts the painting pieces into the game: installs them around the canvas, hands them to
// the engine component, points the painting links at the run's game data and the other
// managers, reads the canvas box from the background's canvas and gives the level
// spawner the picture templates.
#include "engine/core/Math.h"
#include "game/scene/pictures/PaintingSceneSetup.h"

namespace Game::Core {
class GameEngine;
class LevelSpawner;
}  // namespace Game::Core
namespace Game::Gameplay::Background {
class BackgroundCanvas;
}

namespace Game::Scene::Pictures {

struct PaintingWiring {
    // `canvas`, `spawner` and `smokeTemplate` may be empty (not in the scene yet).
    static PaintingSceneSetup Wire(Core::GameEngine& engine, engine::Vector3 canvasCenter,
                                   Gameplay::Background::BackgroundCanvas* canvas, Core::LevelSpawner* spawner,
                                   const engine::ObjectTemplate& smokeTemplate = {});
    // Only the links: game data and managers through GameEngine.
    static void WireLinks();
};

}  // namespace Game::Scene::Pictures

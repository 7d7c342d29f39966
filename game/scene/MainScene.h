#pragma once
// The scene "Main", built in code: the objects, their components and the references
// between them that scene data would otherwise hold. After the objects exist and before
// any of them wakes, the start-up sequence runs once per runtime.
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace Game::Core {
class GameEngine;
}

namespace Game::Scene {

class MainScene {
public:
    // Raised after the objects exist and before start-up runs: where the outside
    // services and the screens are wired into the engine component (the game's main
    // program and tests add their wiring here).
    static engine::Event<Game::Core::GameEngine&>& BeforeStartUp();

    static void Build(engine::Runtime& runtime);
    // Registers Build as the scene "Main".
    static void Register();
};

}  // namespace Game::Scene

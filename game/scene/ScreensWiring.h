#pragma once
// Connects the screens built by BuildScreens to the engine component and the states:
// the screen controller reference, the screen hooks the states call, and the buttons'
// handlers, as scene data would bind them.
#include "game/scene/screens/ScreensBuilder.h"

namespace Game::Core {
class GameEngine;
class GameStatesManager;
}  // namespace Game::Core

namespace Game::Scene {

void WireScreens(Game::Core::GameEngine& gameEngine, Game::Core::GameStatesManager& states, const Screens& screens);

}  // namespace Game::Scene

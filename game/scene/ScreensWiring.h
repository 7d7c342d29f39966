#pragma once
// Connects the screens built by BuildScreens to the engine component and the states:
// the screen controller reference, the screen hooks the states call, and the buttons'
// handlers, as scene data would bind them.
#include "game/scene/screens/ScreensBuilder.h"

namespace Game::Core {
class GameEngine;
class GameStatesManager;
}  // namespace Game::Core

namespace Game::UI {
class UIController;
}

namespace Game::Scene {

void WireScreens(Game::Core::GameEngine& gameEngine, Game::Core::GameStatesManager& states, const Screens& screens);

// Gives every element of the four master canvases its master canvas, as scene data holds
// it. A canvas hands its master to the elements it finds active when it first shows; the
// ones under pages or buttons that start hidden (the consent pages after the first, the
// settings' privacy button) would otherwise click without a sound and log an error.
void AssignMasterCanvases(Game::UI::UIController& controller);

}  // namespace Game::Scene

#pragma once
// The diagnostics overlay in the scene: the remote-values component (added when the
// scene does not carry one yet, aimed at the engine's tuned values), its label, and its
// two gestures on the gameplay screen's level label and stage bar.
#include "game/analytics/Custom_Max_AB_Test.h"
#include "game/core/GameEngine.h"
#include "game/ui/screens/UIController.h"

namespace Game::Scene {

Game::Analytics::Custom_Max_AB_Test* WireDiagnostics(Game::Core::GameEngine& engine,
                                                     Game::UI::UIController* controller);

}  // namespace Game::Scene

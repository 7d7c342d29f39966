#pragma once
// Puts the painting pieces into the scene "Main" and wires them to the engine component
// and the two played states: the main camera, easel, spray can and player controller,
// peel, tutorial and snapshot pieces, the coverage measurement and pools, the picture
// template of levels, the extra-colour manager and strip, and the painting links.
// Does nothing when a player controller is already wired.
namespace Game::Core {
class GameEngine;
class GameStatesManager;
}  // namespace Game::Core

namespace Game::Scene {

void WireGameplay(Core::GameEngine& gameEngine, Core::GameStatesManager& states);

}  // namespace Game::Scene

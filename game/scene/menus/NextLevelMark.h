#pragma once
// The level select marks the level that PLAY starts next with its own frame.
namespace Game::Menus {
class LevelSelectPopup;
}

namespace Game::Scene {

// Shows the "NextMark" frame of that level's button and hides the others'.
void MarkNextLevel(Game::Menus::LevelSelectPopup& view);

}  // namespace Game::Scene

/*
 * Writes the level caption of the Gameplay screen, if the scene supplies one.
 */
#include "game/ui/screens/GameplayViewController.h"

#include "game/ui/screens/LevelText.h"

namespace Game::UI {

void GameplayViewController::UpdateLevelText(int levelIndex) {
    if (_levelText) _levelText->SetText(LevelText(levelIndex));
}

}  // namespace Game::UI

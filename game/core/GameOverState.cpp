/*
 * Opens the game-over screen on entry and goes back to gameplay on reset; the switch empties the
 * state stack first.
 */
#include "game/core/GameOverState.h"

#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"

namespace Game::Core {

void GameOverState::Enter(IGameState*) {
    if (auto& show = GameEngine::Instance()->Screens.Show) show("GameOver");
}

void GameOverState::HandleResetLevelButton() {
    // Replays GameData.CurrentLevel as it stands.
    if (Manager()) Manager()->SwitchState("GameplayState");
}

}  // namespace Game::Core

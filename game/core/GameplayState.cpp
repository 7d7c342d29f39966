/*
 * Starts a level's play: entering resets the play clock and carries the level's extra colour into
 * the shared GameData, then shows the "Gameplay" screen, and ticks add frame time to PlayTime. The
 * level must be in GameData before the state is entered.
 */
#include "game/core/GameplayState.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/GameEngine.h"
#include "game/core/Level.h"

namespace Game::Core {

void GameplayState::Enter(IGameState*) {
    ::Game::Core::GameData* data = GameEngine::GameData();
    // Returning here leaves PlayTime at its old value and the screen unshown.
    if (!data || !data->CurrentLevel) {
        // A content fault: reported loudly, but the frame goes on.
        engine::Log::Error("Entered GameplayState but level is null!");
        return;
    }
    data->PlayTime = 0.0f;
    data->UnlockedExtraColorOnStage = false;
    data->NextLevelFirstStageExtraColorType = data->CurrentLevel->NextLevelFirstStageExtraColorType;
    if (auto& show = GameEngine::Instance()->Screens.Show) show("Gameplay");
}

void GameplayState::Exit(IGameState*) {}

void GameplayState::Tick() {
    if (::Game::Core::GameData* data = GameEngine::GameData()) data->PlayTime += engine::Time::DeltaTime();
}

void GameplayState::SetPlayerController(::Game::Gameplay::Player::PlayerController* playerController) {
    _playerController = playerController;
}

}  // namespace Game::Core

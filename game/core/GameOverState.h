#pragma once
// The game-over screen: shows "GameOver" and replays the current level from its reset
// button. No flow leads here; it answers its name.
#include "game/core/GameStateBase.h"

namespace Game::Core {

class GameOverState : public GameStateBase {
public:
    std::string Name() const override { return "GameOverState"; }
    void Enter(IGameState* from) override;
    void Exit(IGameState*) override {}
    void Tick() override {}

    void HandleResetLevelButton();
};

}  // namespace Game::Core

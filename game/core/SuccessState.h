#pragma once
// The state after a finished picture. Registered by name now; its screen flow is added
// with the success screen.
#include "game/core/GameStateBase.h"

namespace Game::Core {

class SuccessState : public GameStateBase {
public:
    std::string Name() const override { return "SuccessState"; }
    void Enter(IGameState*) override {}
    void Exit(IGameState*) override {}
    void Tick() override {}
};

}  // namespace Game::Core

#pragma once
// Base of the state components. They live on the state manager's own object, which
// collects them at creation.
#include "engine/core/Behaviour.h"
#include "game/core/IGameState.h"

namespace Game::Core {

class GameStateBase : public engine::Behaviour, public IGameState {
public:
    GameStatesManager* Manager() const override { return _manager; }
    void SetManager(GameStatesManager* manager) override { _manager = manager; }

private:
    GameStatesManager* _manager = nullptr;
};

}  // namespace Game::Core

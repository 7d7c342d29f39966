#pragma once
// The state in which a level is painted. Only its contract with the spine is here so
// far: its name, the hand-over of the player controller, and the refusal to start
// without a level; the painting itself is added with the gameplay pieces.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/core/GameStateBase.h"
#include "game/core/LevelSpawner.h"

namespace Game::Gameplay::Player { class PlayerController; }

namespace Game::Core {

class GameplayState : public GameStateBase {
public:
    std::string Name() const override { return "GameplayState"; }
    void Enter(IGameState* from) override;
    void Exit(IGameState* to) override;
    void Tick() override;

    // Called once by start-up before any state is entered.
    void SetPlayerController(::Game::Gameplay::Player::PlayerController* playerController);

    engine::Event<> OnCompletePicture;

    // Scene references.
    engine::Ref<LevelSpawner> _levelSpawner;

private:
    ::Game::Gameplay::Player::PlayerController* _playerController = nullptr;
};

}  // namespace Game::Core

#pragma once
// The contract of a state of the game's flow. States are found by their names.
#include <string>

namespace Game::Core {

class GameStatesManager;

class IGameState {
public:
    virtual ~IGameState() = default;
    virtual GameStatesManager* Manager() const = 0;
    virtual void SetManager(GameStatesManager* manager) = 0;
    virtual std::string Name() const = 0;
    // `from` is the previous top of the stack, or null.
    virtual void Enter(IGameState* from) = 0;
    // `to` is the state that becomes the top, or null.
    virtual void Exit(IGameState* to) = 0;
    virtual void Tick() = 0;
};

}  // namespace Game::Core

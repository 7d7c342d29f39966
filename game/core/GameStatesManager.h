#pragma once
// The game's flow: a stack of named states. The top state is ticked once per frame;
// leaving a state calls its Exit, entering one its Enter. At start it enters the first
// state: the gameplay state with level 0 on the very first launch, otherwise the
// starting state followed by the daily-reward check.
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/GameStateBase.h"

namespace Game::Core {

class GameStatesManager : public engine::Behaviour {
public:
    static GameStatesManager* Instance() { return _instance.Get(); }
    static void SetInstance(GameStatesManager* manager) { _instance.Reset(manager); }

    // Set by start-up on the first launch, before the manager starts.
    bool FirstBoot = false;

    // Scene references.
    engine::Ref<GameStateBase> _startingState;
    engine::Ref<GameStateBase> _gameplayState;
    GameStateBase* GameplayState() const { return _gameplayState.Get(); }

    void PushState(const std::string& gameStateName);
    IGameState* SwitchState(const std::string& gameStateName);
    void PopState();
    IGameState* CurrentState() const;

    // The first registered state whose run-time class is exactly `type`.
    GameStateBase* GetGameState(const std::type_info& type) const;
    template <typename T>
    T* GetGameState() const {
        return dynamic_cast<T*>(GetGameState(typeid(T)));
    }

    const std::vector<engine::Ref<GameStateBase>>& States() const { return _gameStates; }
    size_t StackDepth() const { return _gameStatesStack.size(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    IGameState* FindState(const std::string& name) const;
    // The stack holds states that may be destroyed; a dead entry reads as null.
    IGameState* Resolve(const engine::Ref<GameStateBase>& ref) const { return ref.Get(); }

    static inline engine::Ref<GameStatesManager> _instance;
    std::vector<engine::Ref<GameStateBase>> _gameStates;
    std::vector<engine::Ref<GameStateBase>> _gameStatesStack;
};

}  // namespace Game::Core

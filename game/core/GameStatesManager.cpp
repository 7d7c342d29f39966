/*
 * Keeps a stack of state components and ticks only the top one. States are found by name in the
 * list that Awake collects, so Awake must run before Start pushes the first one. A transition
 * changes the stack first, then calls Exit on the old state and Enter on the new, so both already
 * see the new top through CurrentState.
 */
#include "game/core/GameStatesManager.h"

#include "engine/core/FrameTrace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameEngine.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"

namespace Game::Core {

void GameStatesManager::Awake() {
    SetInstance(this);
    // Clearing first keeps a repeated Awake from listing states twice.
    _gameStates.clear();
    for (GameStateBase* state : GetGameObject()->GetComponents<GameStateBase>()) {
        _gameStates.emplace_back(state);
        state->SetManager(this);
    }
}

void GameStatesManager::Start() {
    if (FirstBoot) {
        if (GameData* data = GameEngine::GameData()) {
            LevelsManager* levels = GameEngine::LevelsManager();
            // Set before the push, because PushState calls Enter at once.
            data->CurrentLevel = levels ? levels->GetPlayableLevel(0) : nullptr;
        }
        if (GameStateBase* gameplay = _gameplayState.Get())
            PushState(gameplay->Name());
        else
            engine::Log::Error("GameStatesManager: no gameplay state is set");
        // A first boot bypasses both the starting state and the daily-reward check.
        return;
    }
    if (GameStateBase* starting = _startingState.Get())
        PushState(starting->Name());
    else
        engine::Log::Error("GameStatesManager: no starting state is set");
    GameEngine::ShowDailyReward();
}

void GameStatesManager::Update() {
    if (IGameState* top = CurrentState()) top->Tick();
}

IGameState* GameStatesManager::FindState(const std::string& name) const {
    for (const auto& ref : _gameStates) {
        GameStateBase* state = ref.Get();
        if (state && state->Name() == name) return state;
    }
    return nullptr;
}

void GameStatesManager::PushState(const std::string& gameStateName) {
    auto* to = dynamic_cast<GameStateBase*>(FindState(gameStateName));
    if (!to) {
        engine::Log::Error("Couldn't find state named: " + gameStateName);
        return;
    }
    IGameState* from = CurrentState();
    // The old state stays underneath and gets Enter again when this one is popped.
    _gameStatesStack.emplace_back(to);
    engine::Log::Info("Entering state " + gameStateName);
    engine::FrameTrace::Note("state " + gameStateName);
    engine::FrameTrace::Scope mark("state change");
    if (from) from->Exit(to);
    to->Enter(from);
}

IGameState* GameStatesManager::SwitchState(const std::string& gameStateName) {
    auto* to = dynamic_cast<GameStateBase*>(FindState(gameStateName));
    if (!to) {
        engine::Log::Error("Couldn't find state named: " + gameStateName);
        return nullptr;
    }
    // Read before the stack is cleared. With A below B, switching to C calls Exit on B only; A is
    // dropped without a call.
    IGameState* from = CurrentState();
    _gameStatesStack.clear();
    _gameStatesStack.emplace_back(to);
    engine::Log::Info("Entering state " + gameStateName);
    engine::FrameTrace::Note("state " + gameStateName);
    engine::FrameTrace::Scope mark("state change");
    if (from) from->Exit(to);
    to->Enter(from);
    return to;
}

void GameStatesManager::PopState() {
    if (_gameStatesStack.empty()) return;
    IGameState* from = Resolve(_gameStatesStack.back());
    _gameStatesStack.pop_back();
    // With A below B, B gets Exit(A) and A gets Enter(B). Popping the last state passes null to
    // Exit and leaves Update nothing to tick.
    IGameState* to = CurrentState();
    engine::FrameTrace::Note("state popped");
    engine::FrameTrace::Scope mark("state change");
    if (from) from->Exit(to);
    if (to) to->Enter(from);
}

IGameState* GameStatesManager::CurrentState() const {
    return _gameStatesStack.empty() ? nullptr : Resolve(_gameStatesStack.back());
}

GameStateBase* GameStatesManager::GetGameState(const std::type_info& type) const {
    for (const auto& ref : _gameStates) {
        GameStateBase* state = ref.Get();
        // Compares the exact dynamic type, so asking for a base class does not find a state
        // derived from it.
        if (state && std::type_index(typeid(*state)) == std::type_index(type)) return state;
    }
    return nullptr;
}

}  // namespace Game::Core

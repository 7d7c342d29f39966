/*
 * Creates one object carrying the analytics components and hands references to them to the engine
 * component and the manager.
 */
#include "game/scene/AnalyticsWiring.h"

#include "engine/core/GameObject.h"
#include "game/analytics/AdjustAnalytics.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/core/GameEngine.h"

namespace Game::Scene {

using Core::GameEngine;

void WireAnalytics(GameEngine& gameEngine) {
    engine::GameObject* go = engine::GameObject::Create("Analytics");
    auto* adjust = go->AddComponent<Analytics::AdjustAnalytics>();
    auto* facebook = go->AddComponent<Analytics::FacebookAnalytics>();
    auto* appsFlyer = go->AddComponent<Analytics::AppsFlyerAnalytics>();
    go->AddComponent<Analytics::AnalyticsManager>()->_facebook.Reset(facebook);
    gameEngine._adjustAnalytics.Reset(adjust);
    gameEngine._facebookAnalytics.Reset(facebook);
    gameEngine._appFlyerAnalytics.Reset(appsFlyer);
    // Looks the hooks up when the event is sent instead of capturing them, so it does nothing if
    // they are gone by then.
    gameEngine.Services.LogStartGame = [] {
        if (auto* hooks = GameEngine::FacebookAnalytics()) hooks->LogStartGame();
    };
}

}  // namespace Game::Scene

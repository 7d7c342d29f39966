/*
 * Finds the remote-values component or creates it with its targets and unlock actions, gives it a
 * label, and binds the two gestures when the gameplay screen is there; the component is returned
 * on every path.
 */
#include "game/scene/menus/DiagnosticsWiring.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/analytics/overlay/DiagnosticsLabel.h"
#include "game/rewards/ProgressBar.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/GameplayViewController.h"

namespace Game::Scene {

using Game::Analytics::Custom_Max_AB_Test;
using Game::Core::GameEngine;

Custom_Max_AB_Test* WireDiagnostics(GameEngine& engine, Game::UI::UIController* controller) {
    auto* diagnostics = engine::FindObjectOfType<Custom_Max_AB_Test>(true);
    if (!diagnostics) {
        diagnostics = engine::GameObject::Create("Custom_Max_AB_Test")->AddComponent<Custom_Max_AB_Test>();
        // The lambda keeps a Ref and resolves it at each call, so once the engine is gone it
        // returns empty targets. The addresses it hands out point into the engine and hold only
        // while that lives.
        engine::Ref<GameEngine> ref(&engine);
        diagnostics->Targets = [ref] {
            Game::Analytics::TunedValueTargets t;
            if (GameEngine* e = ref.Get())
                t = {&e->AD_start, &e->AD_frequency, &e->Peel, &e->Progress, &e->AD_unlock, &e->Order};
            return t;
        };
        diagnostics->UnlockAllLevels = [] { GameEngine::UnlockAllLevels(); };
        diagnostics->UnlockAllPatterns = [] { GameEngine::UnlockAllPatterns(); };
    }
    Game::Analytics::DiagnosticsLabel::Create(diagnostics);
    if (!controller || !controller->MasterCanvas()) return diagnostics;
    auto* gameplay =
        controller->MasterCanvas()->GetGameObject()->GetComponentInChildren<Game::UI::GameplayViewController>(true);
    if (!gameplay) return diagnostics;
    // The level label and the bar are each optional; BindGestures gets null for one that the
    // screen does not have.
    engine::GameObject* level = gameplay->_levelText ? gameplay->_levelText->GetGameObject() : nullptr;
    engine::GameObject* bar = gameplay->LevelProgressBar() ? gameplay->LevelProgressBar()->GetGameObject() : nullptr;
    Game::Analytics::DiagnosticsLabel::BindGestures(diagnostics, level, bar);
    return diagnostics;
}

}  // namespace Game::Scene

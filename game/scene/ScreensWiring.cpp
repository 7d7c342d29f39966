/*
 * Hands the screen controller to the engine component, fills the hooks through which the states
 * open screens and close popups, and binds buttons to the state components' handlers. A separate
 * pass gives the elements under the master canvases their master.
 */
#include "game/scene/ScreensWiring.h"
#include "game/scene/ButtonBinding.h"

#include "game/core/GameEngine.h"
#include "game/core/GameOverState.h"
#include "game/core/GameStatesManager.h"
#include "game/core/HomeState.h"
#include "game/core/states/GameplayState.h"
#include "game/core/states/SuccessState.h"
#include "game/ui/framework/UIElement.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/UIController.h"

namespace Game::Scene {

using namespace Game::Core;

void WireScreens(GameEngine& gameEngine, GameStatesManager& states, const Screens& screens) {
    Game::UI::UIController* controller = screens.Controller;
    // Without a controller nothing is wired: the hooks and the buttons stay as they were.
    if (!controller) return;
    gameEngine._uiController.Reset(controller);

    // The hooks outlive this call, so they hold a Ref and test it each time; with the controller
    // gone, Show answers false and HidePopups does nothing.
    engine::Ref<Game::UI::UIController> ui(controller);
    GameScreens& hooks = gameEngine.Screens;
    hooks.Show = [ui](const std::string& name) { return ui && ui->Show(name) != nullptr; };
    hooks.HidePopups = [ui] {
        if (ui) ui->HidePopups();
    };

    Bind(screens.HomePlay, states.GetComponent<HomeState>(), &HomeState::HandlePlayButton);
    Bind(screens.HomeSettings, states.GetComponent<HomeState>(), &HomeState::HandleSettingsButton);
    Bind(screens.GameOverHome, states.GetComponent<GameOverState>(), &GameOverState::HandleResetLevelButton);
    Bind(screens.GameplaySettings, states.GetComponent<GameplayState>(), &GameplayState::HandleSettingsButton);
    Bind(screens.SuccessLevels, states.GetComponent<SuccessState>(), &SuccessState::HandleLevelSelectButton);
    Bind(screens.SuccessShare, states.GetComponent<SuccessState>(), &SuccessState::HandleShareButton);
}

void AssignMasterCanvases(Game::UI::UIController& controller) {
    for (BUI::UIMasterCanvas* master : {controller.MasterCanvas(), controller.PopupsCanvas(), controller.GDPRCanvas(),
                                        controller.ExtraColorCanvas()}) {
        if (!master) continue;
        // An element that already has a master keeps it, so where two canvases hold the same
        // element the earlier in the list wins.
        for (auto* element : master->GetGameObject()->GetComponentsInChildren<BUI::UIElement>(true))
            if (!element->MasterCanvas) element->MasterCanvas = master;
    }
}

}  // namespace Game::Scene

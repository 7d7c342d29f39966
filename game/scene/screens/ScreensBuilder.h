#pragma once
// Builds the screen controller, its four master canvases and every canvas on them, laid
// out from the screens layout file. The caller binds the buttons to the states.
#include "engine/core/Transform.h"
#include "game/rewards/Gift.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/screens/UIController.h"

namespace Game::Scene {

struct Screens {
    Game::UI::UIController* Controller = nullptr;
    BUI::UIButton* HomePlay = nullptr;
    BUI::UIButton* HomeSettings = nullptr;
    BUI::UIButton* GameplaySettings = nullptr;
    BUI::UIButton* SuccessNext = nullptr;
    BUI::UIButton* SuccessLevels = nullptr;
    BUI::UIButton* SuccessMultipleFill = nullptr;
    BUI::UIButton* SuccessShare = nullptr;
    BUI::UIButton* GiftGetIt = nullptr;
    BUI::UIButton* GiftNoThanks = nullptr;
    BUI::UIButton* GameOverHome = nullptr;
    Game::Rewards::Gift* Gift = nullptr;
};

// Names of every canvas, in the order they are built.
inline constexpr const char* SCREEN_CANVASES[] = {"Home", "Gameplay", "Success", "GameOver", "LevelSelect"};
inline constexpr const char* POPUP_CANVASES[] = {"Settings", "RateApp", "DailyReward"};

class UiArt;

// `art`: the UI art to load the sprites through (shared with the menus, so that an image
// both use is decoded and kept once); the builder's own when null.
Screens BuildScreens(engine::Transform* root = nullptr, UiArt* art = nullptr);

}  // namespace Game::Scene

#pragma once
// Fills the menu canvases that the screens builder made (settings, level select,
// rating, daily gift, privacy consent) with their views and controls, laid out from the
// menus layout file, and wires them into the spine's screen entries.
#include <map>
#include <string>

#include "game/core/GameEngine.h"
#include "game/menus/GDPRPopup.h"
#include "game/menus/GDPR_MessagePopup.h"
#include "game/menus/LevelSelectPopup.h"
#include "game/menus/RateAppPopup.h"
#include "game/menus/SettingsPopup.h"
#include "game/rewards/daily/DailyRewardPopup.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/screens/UIController.h"

namespace Game::Scene {

struct Menus {
    Game::Menus::SettingsPopup* Settings = nullptr;
    Game::Menus::LevelSelectPopup* LevelSelect = nullptr;
    Game::Menus::RateAppPopup* RateApp = nullptr;
    Game::Menus::GDPRPopup* Gdpr = nullptr;
    Game::Menus::GDPR_MessagePopup* Banner = nullptr;
    Game::Rewards::DailyRewardPopup* DailyReward = nullptr;
    // Every control by "Canvas/Name", e.g. "Settings/Home", "GDPR/Page2/Accept".
    std::map<std::string, BUI::UIButton*> Buttons;
};

// Resource-relative path of the layout file.
inline constexpr const char* MENUS_LAYOUT_PATH = "Layout/menus.json";

class UiArt;

// Builds into the canvases of the controller's master canvases; a canvas that is
// missing is logged and skipped. `art` as for BuildScreens.
Menus BuildMenus(Game::UI::UIController* controller, UiArt* art = nullptr);

// Points the spine's screen entries at the controller and the menus (entries already
// set are kept), hands the consent popup and the settings switches to the engine, and
// puts up the diagnostics overlay with its gestures.
void WireMenus(Game::Core::GameEngine& engine, Game::UI::UIController* controller, const Menus& menus);

}  // namespace Game::Scene

#pragma once
// The rating prompt: "yes" opens the game's store page, both answers close the popups.
#include <string>

#include "game/ui/screens/ViewControllerBase.h"

namespace Game::Menus {

class RateAppPopup : public Game::UI::ViewControllerBase {
public:
    static constexpr const char* STORE_URL_PREFIX = "market://details?id=";

    // The store page of this application.
    static std::string StoreUrl();
    // Whether to ask after finishing a level: after the second level the first time
    // (clearing the stored first-show flag), then after every tenth.
    static bool ShouldAskAfterLevel(int levelIndex);

    void HandleYesButton();
    void HandleNoButton();
};

}  // namespace Game::Menus

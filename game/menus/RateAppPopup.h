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

    void HandleYesButton();
    void HandleNoButton();
};

}  // namespace Game::Menus

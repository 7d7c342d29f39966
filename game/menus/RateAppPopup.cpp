/*
 * Builds the store link from a fixed prefix and the running application's identifier; "yes" opens
 * it, then closes through the same path as "no".
 */
#include "game/menus/RateAppPopup.h"

#include "engine/core/Application.h"
#include "game/ui/screens/UIController.h"

namespace Game::Menus {

std::string RateAppPopup::StoreUrl() { return std::string(STORE_URL_PREFIX) + engine::Application::Identifier(); }

void RateAppPopup::HandleYesButton() {
    engine::Application::OpenURL(StoreUrl());
    HandleNoButton();
}

void RateAppPopup::HandleNoButton() {
    if (auto* ui = Game::UI::UIController::Current()) ui->HidePopups();
}

}  // namespace Game::Menus

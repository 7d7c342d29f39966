/*
 * Counts the banner's time down and hides it at zero. A tap opens the consent popup at its
 * switches and hides the banner at once; enabling it again restarts the full time.
 */
#include "game/menus/GDPR_MessagePopup.h"

#include "engine/core/Time.h"
#include "game/menus/GDPRPopup.h"
#include "game/ui/screens/UIController.h"

namespace Game::Menus {

void GDPR_MessagePopup::Update() {
    if (_timer > 0) _timer -= engine::Time::DeltaTime();
    if (_timer <= 0) GetGameObject()->SetActive(false);
}

void GDPR_MessagePopup::HandleMessageButton() {
    if (auto* ui = Game::UI::UIController::Current())
        if (GDPRPopup* popup = ui->ShowGDPR<GDPRPopup>("GDPR")) popup->ShowPage(2);
    GetGameObject()->SetActive(false);
}

}  // namespace Game::Menus

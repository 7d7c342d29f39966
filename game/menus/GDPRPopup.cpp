/*
 * Runs the consent popup: four windows of which one is active at a time, and the button handlers
 * that move between them or leave. Both switches save their own changes; the handlers add the
 * advertising consent, the shown mark and the banner.
 */
#include "game/menus/GDPRPopup.h"

#include "engine/core/Log.h"
#include "game/persistence/PrefsManager.h"
#include "game/ui/screens/UIController.h"

namespace Game::Menus {

// Valid pages are 0 to 3; any other number is logged and leaves the current window up.
void GDPRPopup::ShowPage(int page) {
    if (page < 0 || page >= PAGE_COUNT) {
        engine::Log::Error("GDPR popup has no page " + std::to_string(page));
        return;
    }
    for (auto& w : _gdprWindows)
        if (engine::GameObject* go = w.Get()) go->SetActive(false);
    if (engine::GameObject* go = _gdprWindows[static_cast<size_t>(page)].Get()) go->SetActive(true);
    // Page 2 holds the switches, which are reloaded so that they show the stored consent.
    if (page == 2) UpdateToggles();
}

int GDPRPopup::CurrentPage() const {
    for (int i = 0; i < PAGE_COUNT; ++i)
        if (engine::GameObject* go = _gdprWindows[static_cast<size_t>(i)].Get(); go && go->ActiveSelf()) return i;
    return -1;
}

void GDPRPopup::UpdateToggles() {
    if (auto* t = _analyticsToggle.Get()) t->UpdateToggle();
    if (auto* t = _advertisingToggle.Get()) t->UpdateToggle();
}

void GDPRPopup::Close() {
    if (auto* ui = Game::UI::UIController::Current()) ui->HideGDPR();
}

void GDPRPopup::HandleAcceptGDPRButton() {
    if (auto* t = _analyticsToggle.Get()) t->SetToggle(true);
    if (auto* t = _advertisingToggle.Get()) t->SetToggle(true);
    // SetToggle has passed this on already if the switch exists; the direct call covers an unset
    // reference.
    GDPRToggle::SetAdvertisingConsent(true);
    PrefsManager::GDPR::Set_Shown(true);
    Close();
    // A banner from an earlier decline would otherwise stay up after consent is given.
    HideMessage();
}

void GDPRPopup::HandleWindow2AcceptButton() {
    GDPRToggle* analytics = _analyticsToggle.Get();
    GDPRToggle* advertising = _advertisingToggle.Get();
    // One switch that is off is enough to lead to the warning page, and nothing is recorded as
    // shown yet.
    if ((analytics && !analytics->IsON()) || (advertising && !advertising->IsON())) {
        ShowPage(3);
        return;
    }
    GDPRToggle::SetAdvertisingConsent(advertising ? advertising->IsON() : true);
    PrefsManager::GDPR::Set_Shown(true);
    Close();
    HideMessage();
}

void GDPRPopup::HandleWindow3UnderstandButton() {
    if (auto* advertising = _advertisingToggle.Get()) GDPRToggle::SetAdvertisingConsent(advertising->IsON());
    Close();
    // Reads the kept consent, not the switches, so the advertising value has to be set before this
    // line. Without a consent service the answer counts as a decline.
    if (!PrefsManager::GDPR::Get_AnalyticsAccept() || !GDPRToggle::AdvertisingConsent()) ShowMessage();
    PrefsManager::GDPR::Set_Shown(true);
}

void GDPRPopup::HandleWindow3FixButton() {
    ShowPage(2);
    UpdateToggles();
}

void GDPRPopup::ShowMessage() {
    if (auto* m = _message.Get()) m->GetGameObject()->SetActive(true);
}

void GDPRPopup::HideMessage() {
    if (auto* m = _message.Get()) m->GetGameObject()->SetActive(false);
}

}  // namespace Game::Menus

/*
 * Keeps one consent switch, its picture and its stored value in step. UpdateToggle reads the value
 * in, SetToggle writes it out, and the type decides between the preferences and the consent
 * service.
 */
#include "game/menus/GDPRToggle.h"

#include "game/core/GameEngine.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Menus {

void GDPRToggle::SetAdvertisingConsent(bool value) {
    if (auto& set = Game::Core::GameEngine::Instance()->Services.SetHasUserConsent) set(value);
}

bool GDPRToggle::AdvertisingConsent() {
    // An unset service counts as no consent.
    auto& has = Game::Core::GameEngine::Instance()->Services.HasUserConsent;
    return has && has();
}

void GDPRToggle::ShowState() {
    if (auto* image = _image.Get()) image->SetSprite(_isOn ? _onSprite : _offSprite);
}

void GDPRToggle::Apply() {
    if (_type == GDPRToggleType::Advertising)
        SetAdvertisingConsent(_isOn);
    else
        PrefsManager::GDPR::Set_AnalyticsAccept(_isOn);
}

// Loads without calling Apply, so showing the switch writes nothing back.
void GDPRToggle::UpdateToggle() {
    _isOn = _type == GDPRToggleType::Analytics ? PrefsManager::GDPR::Get_AnalyticsAccept() : AdvertisingConsent();
    ShowState();
}

void GDPRToggle::SetToggle(bool value) {
    _isOn = value;
    ShowState();
    Apply();
}

void GDPRToggle::SwitchToggle() { SetToggle(!_isOn); }

}  // namespace Game::Menus

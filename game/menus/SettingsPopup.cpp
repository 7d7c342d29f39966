/*
 * Refreshes the popup whenever it is enabled and turns presses into toggles on the audio system or
 * a jump to the consent popup. A missing controller or audio system makes such a press do nothing.
 */
#include "game/menus/SettingsPopup.h"

#include "engine/ui/LayoutGroup.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameEngine.h"
#include "game/menus/GDPRPopup.h"
#include "game/ui/screens/UIController.h"

namespace Game::Menus {

// Gives the three events their empty handler before a state installs its own.
SettingsPopup::SettingsPopup() { RemoveAllEventListeners(); }

void SettingsPopup::OnEnable() {
    IsVisible = true;
    Game::Core::GameEngine* engine = Game::Core::GameEngine::Instance();
    if (engine::GameObject* privacy = _privacyButton.Get())
        privacy->SetActive(engine && engine->shouldShowPrivacyButton);
    // Layout runs after the privacy button is switched on or off, so the content is sized for what
    // is actually shown.
    if (auto* fitter = _contentFitter.Get()) engine::ui::RunLayout(fitter->GetGameObject());
}

void SettingsPopup::RemoveAllEventListeners() {
    for (engine::Event<>* e : {&OnBackButton, &OnHomeButton, &OnLevelsButton}) e->Reset([] {});
}

void SettingsPopup::HandlePrivacyButton() {
    auto* ui = Game::UI::UIController::Current();
    if (!ui) return;
    if (GDPRPopup* popup = ui->ShowGDPR<GDPRPopup>("GDPR")) popup->ShowPage(2);
}

void SettingsPopup::HandleMusicButton() {
    if (auto* audio = Game::Core::GameEngine::AudioSystem()) audio->SetMuteMusic(!audio->MuteMusic());
}

void SettingsPopup::HandleSoundButton() {
    if (auto* audio = Game::Core::GameEngine::AudioSystem()) audio->SetMuteSFX(!audio->MuteSFX());
}

void SettingsPopup::HandleVibrationButton() {
    if (auto* audio = Game::Core::GameEngine::AudioSystem()) audio->SetVibrationEnable(!audio->VibrationEnable());
}

}  // namespace Game::Menus

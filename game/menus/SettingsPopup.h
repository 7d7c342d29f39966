#pragma once
// The settings popup: music, sound and vibration switches, a privacy button shown only
// where consent rules apply, and back/home/levels buttons whose meaning the state that
// opens the popup decides by replacing the three events' handlers.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/ContentSizeFitter.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::Menus {

class SettingsPopup : public Game::UI::ViewControllerBase {
public:
    SettingsPopup();

    bool IsVisible = false;
    engine::Event<> OnBackButton, OnHomeButton, OnLevelsButton;

    // Scene references.
    engine::Ref<engine::GameObject> _privacyButton;
    engine::Ref<engine::ui::ContentSizeFitter> _contentFitter;

    void HandleBackButton() { OnBackButton.Invoke(); }
    void HandleHomeButton() { OnHomeButton.Invoke(); }
    void HandleLevelsButton() { OnLevelsButton.Invoke(); }
    void HandlePrivacyButton();
    void HandleMusicButton();
    void HandleSoundButton();
    void HandleVibrationButton();
    // Each event back to a single handler that does nothing.
    void RemoveAllEventListeners();

protected:
    void OnEnable() override;
    void OnDisable() override { IsVisible = false; }
};

}  // namespace Game::Menus

#pragma once
// The privacy-consent popup: an introduction, a second explanation, the two consent
// switches and a warning page when something was declined. Leaving through an accept
// path or the warning's "understand" records that the popup was shown; a decline leaves
// a banner that leads back to the switches.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/menus/GDPRToggle.h"
#include "game/menus/GDPR_MessagePopup.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::Menus {

class GDPRPopup : public Game::UI::ViewControllerBase {
public:
    static constexpr int PAGE_COUNT = 4;

    bool IsVisible = false;

    // Scene references.
    std::array<engine::Ref<engine::GameObject>, PAGE_COUNT> _gdprWindows;
    engine::Ref<GDPRToggle> _analyticsToggle;
    engine::Ref<GDPRToggle> _advertisingToggle;
    engine::Ref<GDPR_MessagePopup> _message;

    GDPR_MessagePopup* Message() const { return _message.Get(); }

    void ShowPage(int page);
    // The page showing, or -1.
    int CurrentPage() const;
    void UpdateToggles();

    void HandleAcceptGDPRButton();
    void HandleWindow0NextButton() { ShowPage(1); }
    void HandleWindow1NextButton() { ShowPage(2); }
    void HandleWindow2BackButton() { ShowPage(1); }
    void HandleWindow2AcceptButton();
    void HandleWindow3UnderstandButton();
    void HandleWindow3FixButton();

    void ShowMessage();
    void HideMessage();

protected:
    void OnEnable() override { IsVisible = true; }
    void OnDisable() override { IsVisible = false; }

private:
    void Close();
};

}  // namespace Game::Menus

#pragma once
// The short-lived banner after a declined consent: gone by itself after a minute, and a
// tap reopens the consent switches. It lives outside the consent canvas because it shows
// while that canvas hides.
#include "engine/core/Behaviour.h"

namespace Game::Menus {

class GDPR_MessagePopup : public engine::Behaviour {
public:
    static constexpr float DISABLE_TIME = 60.0f;

    void HandleMessageButton();
    float TimeLeft() const { return _timer; }

protected:
    void OnEnable() override { _timer = DISABLE_TIME; }
    void Update() override;

private:
    float _timer = 0;
};

}  // namespace Game::Menus

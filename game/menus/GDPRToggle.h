#pragma once
// One consent switch of the privacy popup. Analytics consent is stored by the game,
// advertising consent is handed to the ad mediation SDK; a change applies at once.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace Game::Menus {

class GDPRToggle : public engine::Behaviour {
public:
    enum class GDPRToggleType : int32_t { Analytics = 0, Advertising = 1 };

    // Scene data.
    GDPRToggleType _type = GDPRToggleType::Analytics;
    engine::Ref<engine::ui::Image> _image;
    std::shared_ptr<engine::render::Sprite> _onSprite;
    std::shared_ptr<engine::render::Sprite> _offSprite;

    bool IsON() const { return _isOn; }
    void SetIsON(bool value) {
        _isOn = value;
        SetToggle(value);
    }

    // Loads the state from where it is kept and shows it.
    void UpdateToggle();
    void SetToggle(bool value);
    void SwitchToggle();
    void HandleToggle() { SwitchToggle(); }

    // The mediation SDK's consent flag, through the spine's services.
    static void SetAdvertisingConsent(bool value);
    static bool AdvertisingConsent();

private:
    void ShowState();
    void Apply();
    bool _isOn = false;
};

}  // namespace Game::Menus

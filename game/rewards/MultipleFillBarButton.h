#pragma once
// The Success screen's button that, after a rewarded advert, adds a double share to the
// gift bar. Greyed out while it can't be used.
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Rewards {

class MultipleFillBarButton : public engine::Behaviour {
public:
    // Scene data.
    engine::ui::Button* _button = nullptr;
    engine::ui::Text* _text = nullptr;
    engine::ui::Image* _adImage = nullptr;
    engine::ui::Image* _shadowImage = nullptr;

    static constexpr engine::Color DISABLED_COLOR{0.75f, 0.75f, 0.75f, 0.5f};

    void SetInteractable(bool value);
};

}  // namespace Game::Rewards

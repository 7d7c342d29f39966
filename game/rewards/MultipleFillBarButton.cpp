/*
 * Switches the button's use on or off and tints text, icon and shadow to match: white when usable,
 * DISABLED_COLOR otherwise.
 */
#include "game/rewards/MultipleFillBarButton.h"

namespace Game::Rewards {

void MultipleFillBarButton::SetInteractable(bool value) {
    if (_button) _button->SetInteractable(value);
    engine::Color c = value ? engine::Color::White() : DISABLED_COLOR;
    if (_text) _text->SetColor(c);
    if (_adImage) _adImage->SetColor(c);
    if (_shadowImage) _shadowImage->SetColor(c);
}

}  // namespace Game::Rewards

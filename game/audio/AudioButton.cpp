/*
 * Stores the mute state and redraws the switch to match. If several modes are enabled, colour
 * takes precedence over sprite, and sprite over the object pair; with none enabled nothing
 * changes.
 */
#include "game/audio/AudioButton.h"

#include "engine/core/GameObject.h"

namespace Game::Audio {

void AudioButton::UpdateMuteState(bool value) {
    _mute = value;
    UpdateImage();
}

void AudioButton::UpdateImage() {
    if (_colorSwitch) {
        if (ApplyColor) ApplyColor(_mute ? _mutedColor : _defaultColor);
    } else if (_spriteSwitch) {
        if (ApplySprite) ApplySprite(_mute);
    } else if (_toggleSwitch) {
        if (engine::GameObject* off = _off.Get()) off->SetActive(_mute);
        if (engine::GameObject* on = _on.Get()) on->SetActive(!_mute);
    }
}

}  // namespace Game::Audio

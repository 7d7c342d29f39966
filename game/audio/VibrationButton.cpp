/*
 * Shows the vibration choice by activating one of two objects and stores it as a preference; the
 * field is set before the redraw, which reads it.
 */
#include "game/audio/VibrationButton.h"

#include "engine/core/GameObject.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Audio {

void VibrationButton::UpdateImage() {
    if (!_toggleSwitch) return;
    if (engine::GameObject* on = _on.Get()) on->SetActive(_enabled);
    if (engine::GameObject* off = _off.Get()) off->SetActive(!_enabled);
}

void VibrationButton::UpdateEnableState(bool value) {
    _enabled = value;
    PrefsManager::Vibrations::Set_VibrationsEnabled(value);
    UpdateImage();
}

}  // namespace Game::Audio

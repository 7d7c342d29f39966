#pragma once
// The settings popup's vibration switch: one of two objects shows whether haptic
// feedback is on.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Game::Audio {

class VibrationButton : public engine::Behaviour {
public:
    bool _toggleSwitch = false;
    engine::Ref<engine::GameObject> _on;
    engine::Ref<engine::GameObject> _off;
    bool _enabled = true;

    void UpdateImage();
    // Shows and stores the vibration switch.
    void UpdateEnableState(bool value);
};

}  // namespace Game::Audio

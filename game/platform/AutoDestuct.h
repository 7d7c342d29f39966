#pragma once
// Destroys its object _delay seconds (game time) after each activation.
#include "engine/core/Behaviour.h"

class AutoDestuct : public engine::Behaviour {
public:
    float _delay = 0.0f;

protected:
    void OnEnable() override;
};

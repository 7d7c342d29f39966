#pragma once
// Slowly tumbles a light-flare holder about three world axes at different rates, so the
// flares never line up the same way twice.
#include "engine/core/Behaviour.h"

class RotateFlareHolder : public engine::Behaviour {
public:
    static constexpr float DOWN_DEGREES_PER_SECOND = 60.0f;
    static constexpr float LEFT_DEGREES_PER_SECOND = 30.0f;
    static constexpr float BACK_DEGREES_PER_SECOND = 12.0f;

protected:
    void Update() override;
};

#pragma once
// Keeps the spray cone on the line from the can's nozzle to where this frame's paint
// lands: the can lags behind the finger and tilts, and the paint lands above the finger,
// so a cone fixed to the can's body would point past the paint.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Gameplay::Player {
class PlayerController;
}

namespace Game::Scene {

class SprayBeam : public engine::Behaviour {
public:
    // The cone (a child of this object, its base at this object's origin, pointing up).
    engine::Ref<engine::render::SpriteRenderer> _cone;
    engine::Ref<Gameplay::Player::PlayerController> _player;
    // The cone sprite's height in its own units.
    float _coneLength = 1.0f;

    void LateUpdate() override;
};

}  // namespace Game::Scene

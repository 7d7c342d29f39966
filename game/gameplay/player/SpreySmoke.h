#pragma once
// A pooled puff of spray smoke that trails the spray point. Taken from the pool it takes
// the current paint colour; released, it stops emitting and goes back to the pool once
// its particles have had time to fade.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/fx/ParticleSystem.h"
#include "game/gameplay/paint/IPooledObject.h"

namespace Game::Gameplay::Player {

class SpreySmoke : public engine::Behaviour, public Paint::IPooledObject {
public:
    static constexpr float DISABLE_DELAY = 2.0f;

    engine::Ref<engine::ParticleSystem> _particleSystem;
    engine::ParticleSystem* ParticleSystem() const { return _particleSystem.Get(); }

    void OnObjectSpawn() override;
    // Started by the player controller, so it outlives nothing but the controller.
    engine::Routine DisableWithDelay();
};

}  // namespace Game::Gameplay::Player

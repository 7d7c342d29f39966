#pragma once
// The peel hint's look: an arrow from the folded corner the way the finger must drag and
// a hand that makes the drag; both step aside while a finger is down, so they never lie
// over the sheet being peeled.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace Game::Scene {

class PeelHint : public engine::Behaviour {
public:
    // The arrow, drawn pointing along +x with its tail at the pivot.
    static std::shared_ptr<engine::render::Sprite> ArrowSprite();

protected:
    void LateUpdate() override;
};

}  // namespace Game::Scene

#pragma once
// Moves its object along a path during an automatic peel. A larger speed moves slower:
// each second it advances 50 / speed world units.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/path/BezierPathComponent.h"

namespace Game::Gameplay::Peel {

class PathFollower : public engine::Behaviour {
public:
    // The path ends this close to its length.
    static constexpr float END_TOLERANCE = 3.0f;

    engine::Ref<engine::BezierPathComponent> pathCreator;
    engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Stop;
    float speed = 1.0f;
    float distanceTravelled = 0.0f;
    engine::Event<> onPathComplete;

protected:
    void Update() override;
};

}  // namespace Game::Gameplay::Peel

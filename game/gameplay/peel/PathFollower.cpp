/*
 * Advances its object along the path by frame time and reports once when the end is near.
 */
#include "game/gameplay/peel/PathFollower.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Game::Gameplay::Peel {

void PathFollower::Update() {
    engine::BezierPathComponent* path = pathCreator.Get();
    if (!path || speed <= 0.0f) return;
    distanceTravelled += (1.0f / speed) * engine::Time::DeltaTime() * 50.0f;
    engine::Transform* t = GetTransform();
    t->SetPosition(path->PointAtDistance(distanceTravelled, endOfPathInstruction));
    t->SetRotation(path->RotationAtDistance(distanceTravelled, endOfPathInstruction));
    if (std::fabs(path->Length() - distanceTravelled) < END_TOLERANCE) {
        // Let go before the event: later updates then return early, and a listener may set a new
        // path.
        pathCreator.Reset();
        onPathComplete.Invoke();
    }
}

}  // namespace Game::Gameplay::Peel

/*
 * Applies three small world-axis turns in a row, scaled by the frame time so that the speed
 * doesn't depend on the frame rate.
 */
#include "game/platform/RotateFlareHolder.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void RotateFlareHolder::Update() {
    using engine::Vector3;
    float dt = engine::Time::DeltaTime();
    engine::Transform* t = GetTransform();
    auto turnWorld = [t](float degrees, const Vector3& axis) {
        t->SetRotation(glm::normalize(glm::angleAxis(degrees * engine::Deg2Rad, axis) * t->Rotation()));
    };
    // At 0.02 seconds a frame this turn is 1.2 degrees. Each turn starts from the rotation the one
    // before it has set, so their order affects the result.
    turnWorld(DOWN_DEGREES_PER_SECOND * dt, Vector3(0, -1, 0));
    turnWorld(LEFT_DEGREES_PER_SECOND * dt, Vector3(-1, 0, 0));
    turnWorld(BACK_DEGREES_PER_SECOND * dt, Vector3(0, 0, -1));
}

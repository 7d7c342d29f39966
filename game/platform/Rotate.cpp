/*
 * Adds a fixed turn in each Update and does no work while the speed is zero.
 */
#include "game/platform/Rotate.h"

#include "engine/core/Transform.h"

void Rotate::Update() {
    if (_rotateSpeed == engine::Vector3(0, 0, 0)) return;
    engine::Transform* t = GetTransform();
    // In world space the step multiplies from the left, which turns about the world's axes;
    // normalizing keeps rounding errors from building up in the quaternion.
    if (_rotateSpace == Space::Self)
        t->Rotate(_rotateSpeed);
    else
        t->SetRotation(glm::normalize(engine::math::Euler(_rotateSpeed) * t->Rotation()));
}

/*
 * Registers the body with the physics world while it is enabled and moves its transform each step.
 * Velocity is updated before position, so the move uses the new velocity.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

Vector2 Rigidbody2D::Position() const {
    Vector3 p = GetTransform()->Position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(const Vector2& position) {
    Vector3 p = GetTransform()->Position();
    GetTransform()->SetPosition({position.x, position.y, p.z});
}

void Rigidbody2D::Step(float dt, const Vector2& gravity) {
    if (!simulated || bodyType == RigidbodyType2D::Static) return;
    // Kinematic bodies skip gravity and drag and keep the velocity they were given.
    if (bodyType == RigidbodyType2D::Dynamic) {
        // From rest with gravity -9.81, scale 1 and dt 0.02, velocity.y becomes -0.1962.
        velocity += gravity * gravityScale * dt;
        // Implicit damping: stable for any drag and step, never reverses the motion.
        velocity *= 1.0f / (1.0f + drag * dt);
    }
    if (velocity.x == 0 && velocity.y == 0) return;
    SetPosition(Position() + velocity * dt);
}

void Rigidbody2D::OnEnable() { PhysicsWorld2D::Get().Add(this); }
void Rigidbody2D::OnDisable() { PhysicsWorld2D::Get().Remove(this); }

}  // namespace engine

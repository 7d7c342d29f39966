/*
 * Registers a fixed-update system for as long as the world exists and steps the added bodies in
 * the order they were added.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

PhysicsWorld2D::PhysicsWorld2D(Runtime& runtime) : _runtime(runtime) {
    _systemId = _runtime.AddSystem(Phase::FixedUpdate, [this] { Simulate(Time::FixedDeltaTime()); });
}

// The system's callback captures this, so it must not outlive the world.
PhysicsWorld2D::~PhysicsWorld2D() { _runtime.RemoveSystem(_systemId); }

PhysicsWorld2D& PhysicsWorld2D::Get() { return Runtime::Current()->GetService<PhysicsWorld2D>(); }

void PhysicsWorld2D::Add(Rigidbody2D* body) {
    // A second Add is ignored, or the body would move twice per step.
    if (std::find(_bodies.begin(), _bodies.end(), body) == _bodies.end()) _bodies.push_back(body);
}

void PhysicsWorld2D::Remove(Rigidbody2D* body) { std::erase(_bodies, body); }

void PhysicsWorld2D::Simulate(float dt) {
    auto bodies = _bodies;  // a body may be disabled by another's movement callbacks
    for (Rigidbody2D* b : bodies)
        if (b->IsAlive()) b->Step(dt, gravity);
}

}  // namespace engine

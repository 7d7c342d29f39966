#pragma once
// Integrates the runtime's enabled 2D bodies at every fixed step.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

class Rigidbody2D;

class PhysicsWorld2D : public RuntimeService {
public:
    explicit PhysicsWorld2D(Runtime& runtime);
    ~PhysicsWorld2D() override;
    static PhysicsWorld2D& Get();

    Vector2 gravity{0, -9.81f};

    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    // One step for every body (the runtime calls it each fixed step).
    void Simulate(float dt);

private:
    Runtime& _runtime;
    int _systemId = 0;
    std::vector<Rigidbody2D*> _bodies;
};

}  // namespace engine

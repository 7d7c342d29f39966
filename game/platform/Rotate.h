#pragma once
// Turns its object by _rotateSpeed degrees every frame (per frame, not per second), about
// its own axes or the world's.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

enum class Space { Self, World };

class Rotate : public engine::Behaviour {
public:
    engine::Vector3 _rotateSpeed{0, 0, 0};
    Space _rotateSpace = Space::Self;

protected:
    void Update() override;
};

#pragma once
// A 2D body moved by the physics world at the fixed step. Its position is the object's
// transform (x, y); z is left alone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    Vector2 velocity{0, 0};
    float drag = 0.0f;          // linear drag, per second
    float gravityScale = 1.0f;  // multiplies the world's gravity
    bool simulated = true;

    Vector2 Position() const;
    // Places the body at once (tweens and teleports).
    void SetPosition(const Vector2& position);

    // One step of dt seconds under gravity g.
    void Step(float dt, const Vector2& gravity);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

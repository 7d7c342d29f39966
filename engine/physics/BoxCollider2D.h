#pragma once
// An axis-aligned box in the object's space (size and offset), and its bounds in the world.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Bounds2D {
    Vector2 min{0, 0}, max{0, 0};
    Vector2 Center() const { return (min + max) * 0.5f; }
    Vector2 Size() const { return max - min; }
    Vector2 Extents() const { return (max - min) * 0.5f; }
    bool Contains(const Vector2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class BoxCollider2D : public Component {
public:
    Vector2 size{1, 1};
    Vector2 offset{0, 0};
    bool isTrigger = false;

    // The world box enclosing the collider under the object's position, rotation and scale.
    Bounds2D Bounds() const;
    bool OverlapPoint(const Vector2& worldPoint) const;
};

}  // namespace engine

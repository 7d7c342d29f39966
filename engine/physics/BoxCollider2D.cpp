/*
 * Maps the box's corners out to the world for its bounds, but maps a point into local space for
 * the overlap test, which therefore follows the rotated box and not its looser bounds.
 */
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"

namespace engine {

Bounds2D BoxCollider2D::Bounds() const {
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    Vector2 h = size * 0.5f;
    // Starts inverted so that the first corner replaces both ends.
    Bounds2D b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
               {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (Vector2 c : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)}) {
        Vector4 w = m * Vector4(offset.x + c.x, offset.y + c.y, 0, 1);
        b.min = glm::min(b.min, Vector2(w.x, w.y));
        b.max = glm::max(b.max, Vector2(w.x, w.y));
    }
    return b;
}

bool BoxCollider2D::OverlapPoint(const Vector2& worldPoint) const {
    Vector3 local = GetTransform()->InverseTransformPoint({worldPoint.x, worldPoint.y, GetTransform()->Position().z});
    Vector2 d = Vector2(local.x, local.y) - offset;
    // Points on the edge count as inside.
    return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f;
}

}  // namespace engine

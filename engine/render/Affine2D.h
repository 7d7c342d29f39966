#pragma once
// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty (columns (a, b) and (c, d)).
#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine::render {

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Identity() { return {}; }
    static Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by degrees in a y-up space.
    static Affine2D Rotate(float degrees) {
        float r = degrees * Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translate(position) * Rotate(degrees) * Scale(size): places a unit square.
    static Affine2D TRS(Vector2 position, float degrees, Vector2 scale) {
        return Translate(position.x, position.y) * Rotate(degrees) * Scale(scale.x, scale.y);
    }

    // (this * o)(p) == this(o(p))
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // Whether the map turns or shears (else it only scales and moves, keeping rows rows).
    bool Turns() const { return std::fabs(b) > 1e-6f || std::fabs(c) > 1e-6f; }
    Affine2D Inverse() const {
        float det = Determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Bounds of the image of r.
    Rect MapRect(const Rect& r) const {
        Vector2 p[4] = {Apply({r.x, r.y}), Apply({r.XMax(), r.y}), Apply({r.x, r.YMax()}), Apply({r.XMax(), r.YMax()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool operator==(const Affine2D&) const = default;
};

// Smallest integer rectangle holding r.
inline RectInt OuterRect(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.XMax())), y1 = static_cast<int>(std::ceil(r.YMax()));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine::render

/*
 * Stores float and integer rectangles as a corner and a size, from which the far edges are
 * computed. Far edges lie outside, so rectangles that merely touch share nothing. The integer type
 * adds the area, intersection and bounding box that damage and clipping work needs.
 */
#pragma once
// Axis-aligned rectangles. Texture and screen rectangles use a bottom-left origin with y
// up, as the rest of the engine does (Input, Texture2D pixel rows, ReadPixels).
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine::render {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax(); }
    bool operator==(const Rect&) const = default;
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr RectInt() = default;
    constexpr RectInt(int x_, int y_, int w_, int h_) : x(x_), y(y_), width(w_), height(h_) {}
    int XMax() const { return x + width; }
    int YMax() const { return y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // The Empty test also keeps two negative sizes from multiplying into a positive area.
    long Area() const { return Empty() ? 0 : static_cast<long>(width) * height; }
    bool operator==(const RectInt&) const = default;

    RectInt Intersect(const RectInt& o) const {
        int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        int x1 = std::min(XMax(), o.XMax()), y1 = std::min(YMax(), o.YMax());
        // Touching counts as apart: x 0 to 4 against x 4 to 8 gives x0 = x1 = 4, so the result is
        // empty.
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    RectInt Union(const RectInt& o) const {
        // An empty rectangle is ignored, or its position would stretch the box.
        if (Empty()) return o;
        if (o.Empty()) return *this;
        int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        return {x0, y0, std::max(XMax(), o.XMax()) - x0, std::max(YMax(), o.YMax()) - y0};
    }
    bool Overlaps(const RectInt& o) const { return !Intersect(o).Empty(); }
};

}  // namespace engine::render

#pragma once
// Plain 2D geometry for vector shapes: points, affine transforms, axis-aligned bounds.
#include <algorithm>
#include <limits>

namespace engine::vector {

struct Point {
    double X = 0, Y = 0;
};

// x' = A x + C y + E, y' = B x + D y + F (the SVG matrix(a b c d e f) layout).
struct Affine {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Degrees, clockwise on a y-down canvas, about (cx, cy).
    static Affine Rotate(double degrees, double cx = 0, double cy = 0);

    // this * other: apply other first, then this.
    Affine operator*(const Affine& o) const {
        return {A * o.A + C * o.B, B * o.A + D * o.B,     A * o.C + C * o.D,
                B * o.C + D * o.D, A * o.E + C * o.F + E, B * o.E + D * o.F + F};
    }
    Point Apply(Point p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
    bool IsIdentity() const { return A == 1 && B == 0 && C == 0 && D == 1 && E == 0 && F == 0; }
};

struct Bounds {
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();

    bool Empty() const { return !(MaxX >= MinX && MaxY >= MinY); }
    double Width() const { return Empty() ? 0 : MaxX - MinX; }
    double Height() const { return Empty() ? 0 : MaxY - MinY; }
    void Add(Point p) {
        MinX = std::min(MinX, p.X);
        MinY = std::min(MinY, p.Y);
        MaxX = std::max(MaxX, p.X);
        MaxY = std::max(MaxY, p.Y);
    }
    void Add(const Bounds& b) {
        if (b.Empty()) return;
        Add(Point{b.MinX, b.MinY});
        Add(Point{b.MaxX, b.MaxY});
    }
};

}  // namespace engine::vector

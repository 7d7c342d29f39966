#pragma once
// A vector outline: sub-paths of lines and cubic Béziers in absolute coordinates. Every
// SVG construct (quadratics, arcs, shapes) is reduced to these four verbs when parsed,
// so rasterising, transforming and writing path data back stay simple.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/vector/Geometry.h"

namespace engine::vector {

enum class PathVerb : unsigned char { MoveTo, LineTo, CubicTo, Close };

class VectorPath {
public:
    void MoveTo(Point p);
    void LineTo(Point p);
    void CubicTo(Point c1, Point c2, Point p);
    void Close();

    void Append(const VectorPath& other);
    void Transform(const Affine& m);
    bool Empty() const { return _verbs.empty(); }
    void Clear();

    const std::vector<PathVerb>& Verbs() const { return _verbs; }
    // MoveTo and LineTo use one point, CubicTo three, Close none.
    const std::vector<Point>& Points() const { return _points; }

    // Hull of all points including control points (contains the outline).
    Bounds ControlBounds() const;

    // Absolute SVG path data (M L C Z) with the given number of decimals, deterministic.
    std::string ToPathData(int decimals = 2) const;

    bool operator==(const VectorPath& o) const = default;

private:
    std::vector<PathVerb> _verbs;
    std::vector<Point> _points;
};

// Parses SVG path data (M L H V C S Q T A Z, absolute and relative, implicit repeats,
// packed numbers like ".5.5" and packed arc flags). On failure returns false, leaves
// `out` unchanged and writes the reason with the character offset to `error`.
bool ParsePathData(std::string_view data, VectorPath& out, std::string& error);

// Basic shapes as paths, in the SVG sense (a circle starts at its rightmost point).
VectorPath CirclePath(double cx, double cy, double r);
VectorPath EllipsePath(double cx, double cy, double rx, double ry);
VectorPath RectPath(double x, double y, double w, double h, double rx = 0, double ry = 0);
VectorPath PolygonPath(const std::vector<Point>& points, bool closed);

}  // namespace engine::vector

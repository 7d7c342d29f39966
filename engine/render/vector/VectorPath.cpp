/*
 * Stores vector paths as a list of verbs beside a flat list of points, and converts them to and
 * from SVG path data. A verb alone decides how many points belong to it, so code that reads a path
 * walks both lists in step. For parsing, PathLexer splits the text into commands, numbers and
 * flags, and ParsePathData reduces them to absolute moves, lines, cubics and closes, with arcs
 * going through ArcTo. The shape helpers at the end build common outlines from the same verbs.
 */
#include "engine/render/vector/VectorPath.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace engine::vector {

Affine Affine::Rotate(double degrees, double cx, double cy) {
    double r = degrees * std::numbers::pi / 180.0;
    double c = std::cos(r), s = std::sin(r);
    Affine rot{c, s, -s, c, 0, 0};
    // Read from right to left: the centre moves to the origin, the turn happens there, and the
    // centre moves back. A positive angle takes +x towards +y, which is clockwise when y points
    // down.
    return Translate(cx, cy) * rot * Translate(-cx, -cy);
}

// The verb and its points must be added together; a mismatch would shift the points of all later
// verbs.
void VectorPath::MoveTo(Point p) {
    _verbs.push_back(PathVerb::MoveTo);
    _points.push_back(p);
}
void VectorPath::LineTo(Point p) {
    _verbs.push_back(PathVerb::LineTo);
    _points.push_back(p);
}
// Points are stored as first handle, second handle, end point, and readers rely on that order.
void VectorPath::CubicTo(Point c1, Point c2, Point p) {
    _verbs.push_back(PathVerb::CubicTo);
    _points.push_back(c1);
    _points.push_back(c2);
    _points.push_back(p);
}
void VectorPath::Close() { _verbs.push_back(PathVerb::Close); }

// Verbs hold no indices into the point list, so joining both lists end to end is enough.
void VectorPath::Append(const VectorPath& other) {
    _verbs.insert(_verbs.end(), other._verbs.begin(), other._verbs.end());
    _points.insert(_points.end(), other._points.begin(), other._points.end());
}

// An affine map of a Bézier curve is the curve of its mapped control points, so the verbs stay as
// they are.
void VectorPath::Transform(const Affine& m) {
    if (m.IsIdentity()) return;
    for (Point& p : _points) p = m.Apply(p);
}

void VectorPath::Clear() {
    _verbs.clear();
    _points.clear();
}

// A cubic stays inside the hull of its control points, so this box contains the curve but may be
// larger than it. It costs one pass over the points and needs no cairo.
Bounds VectorPath::ControlBounds() const {
    Bounds b;
    for (const Point& p : _points) b.Add(p);
    return b;
}

namespace {

void AppendNumber(std::string& out, double v, int decimals) {
    char buf[64];
    double scale = std::pow(10.0, decimals);
    // Rounding first exposes tiny values: -0.001 at two decimals becomes negative zero here, which
    // the next line turns into plain zero.
    double r = std::round(v * scale) / scale;
    if (r == 0) r = 0;  // no "-0"
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    // Trim trailing zeros so the data stays short; the value is unchanged.
    while (n > 1 && decimals > 0 && buf[n - 1] == '0') --n;
    // "12.500" is "12.5" by now, and "3.000" is "3.", which loses its point here. The loop skips
    // decimals == 0, otherwise "100" would shrink to "1".
    if (n > 1 && buf[n - 1] == '.') --n;
    out.append(buf, static_cast<size_t>(n));
}

}  // namespace

// Writes absolute commands and repeats the letter each time, as in "M0 0 L10 0 Z". Coordinates are
// rounded to `decimals`, so reading the text back gives the path only to that precision.
std::string VectorPath::ToPathData(int decimals) const {
    std::string out;
    size_t pi = 0;
    auto pt = [&](const Point& p) {
        AppendNumber(out, p.X, decimals);
        out += ' ';
        AppendNumber(out, p.Y, decimals);
    };
    for (PathVerb v : _verbs) {
        if (!out.empty()) out += ' ';
        switch (v) {
            case PathVerb::MoveTo:
                out += "M";
                pt(_points[pi++]);
                break;
            case PathVerb::LineTo:
                out += "L";
                pt(_points[pi++]);
                break;
            case PathVerb::CubicTo:
                out += "C";
                pt(_points[pi]);
                out += ' ';
                pt(_points[pi + 1]);
                out += ' ';
                pt(_points[pi + 2]);
                pi += 3;
                break;
            case PathVerb::Close: out += "Z"; break;
        }
    }
    return out;
}

namespace {

// Reads SVG path data one token at a time. Numbers follow the SVG grammar, so "1.5.5"
// is two numbers and "-1-2" is two; arc flags are single characters "0" or "1".
// A plain decimal ("-12.375") of at most 15 digits, read as digits / 10^k: both are exact
// doubles and one division rounds correctly, so this is the double from_chars gives, at a
// fraction of its cost (the level art is thousands of such numbers a picture). False for
// anything else (exponents, long mantissas), which from_chars then reads.
bool QuickDecimal(std::string_view t, double& v) {
    // Powers of ten up to 1e15 are exact doubles. The index cannot run past the table, because at
    // most 15 digits are accepted and decimals counts some of them.
    static constexpr double POW10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    uint64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        // Leading zeros count as well, so some short values still take the slow route. With 15
        // digits the integer stays below 2^53 and converts to double exactly.
        if (++count > 15) return false;
        digits = digits * 10 + uint64_t(c - '0');
        // Adds one for each digit after the point. "-12.375" ends with digits = 12375 and decimals
        // = 3, giving 12.375 before the sign is applied.
        decimals += point;
    }
    // Rejects a lone sign or point.
    if (count == 0) return false;
    const double m = double(digits) / POW10[decimals];
    v = negative ? -m : m;
    return true;
}

// A cursor over text it does not own, so the string must outlive it. A failed read moves past
// separators but not into the token, which lets error offsets point at the offending character.
class PathLexer {
public:
    explicit PathLexer(std::string_view s) : _s(s) {}

    // Commas and white space are interchangeable and may repeat.
    void SkipSeparators() {
        while (_i < _s.size() && (std::isspace(static_cast<unsigned char>(_s[_i])) || _s[_i] == ',')) ++_i;
    }
    bool AtEnd() {
        SkipSeparators();
        return _i >= _s.size();
    }
    // Only looks; the caller takes the letter with Advance. 'e' and 'E' are left out because in
    // path data they belong to a number's exponent.
    bool PeekCommand(char& c) {
        SkipSeparators();
        if (_i >= _s.size()) return false;
        char ch = _s[_i];
        if (std::isalpha(static_cast<unsigned char>(ch)) && ch != 'e' && ch != 'E') {
            c = ch;
            return true;
        }
        return false;
    }
    void Advance() { ++_i; }
    // Judges by the first character only, so Number can still fail afterwards, for example on a
    // lone "-".
    bool PeekNumber() {
        SkipSeparators();
        if (_i >= _s.size()) return false;
        char ch = _s[_i];
        return std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+';
    }
    // Finds the longest number from here and then converts just that slice. In "1.5.5" the scan
    // stops at the second point and yields 1.5, and the next call reads ".5".
    bool Number(double& v) {
        SkipSeparators();
        size_t start = _i, j = _i;
        if (j < _s.size() && (_s[j] == '+' || _s[j] == '-')) ++j;
        bool digits = false;
        while (j < _s.size() && std::isdigit(static_cast<unsigned char>(_s[j]))) ++j, digits = true;
        if (j < _s.size() && _s[j] == '.') {
            ++j;
            while (j < _s.size() && std::isdigit(static_cast<unsigned char>(_s[j]))) ++j, digits = true;
        }
        if (!digits) return false;
        if (j < _s.size() && (_s[j] == 'e' || _s[j] == 'E')) {
            // The exponent is taken only if a digit follows, with or without a sign; otherwise the
            // number ends before the 'e'.
            size_t k = j + 1;
            if (k < _s.size() && (_s[k] == '+' || _s[k] == '-')) ++k;
            if (k < _s.size() && std::isdigit(static_cast<unsigned char>(_s[k]))) {
                while (k < _s.size() && std::isdigit(static_cast<unsigned char>(_s[k]))) ++k;
                j = k;
            }
        }
        if (QuickDecimal(_s.substr(start, j - start), v)) {
            _i = j;
            return true;
        }
        // from_chars rejects a leading '+'.
        size_t from = (_s[start] == '+') ? start + 1 : start;
        auto r = std::from_chars(_s.data() + from, _s.data() + j, v);
        // A value too large for a double, such as "1e999", is refused here, and the cursor stays
        // at its start.
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        _i = j;
        return true;
    }
    // Takes exactly one character, because flags may be written without separators: "0110" is flag
    // 0, flag 1, then the number 10.
    bool Flag(bool& f) {
        SkipSeparators();
        if (_i < _s.size() && (_s[_i] == '0' || _s[_i] == '1')) {
            f = _s[_i] == '1';
            ++_i;
            return true;
        }
        return false;
    }
    size_t Offset() const { return _i; }

private:
    std::string_view _s;
    size_t _i = 0;
};

// Endpoint arc to cubic Béziers (at most 90 degrees each), after the SVG implementation notes.
void ArcTo(VectorPath& path, Point p0, double rx, double ry, double angleDeg, bool large, bool sweep, Point p1) {
    // An arc that ends where it starts draws nothing, even with the large flag set.
    if (p0.X == p1.X && p0.Y == p1.Y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        path.LineTo(p1);
        return;
    }
    double phi = angleDeg * std::numbers::pi / 180.0;
    double cphi = std::cos(phi), sphi = std::sin(phi);
    double dx = (p0.X - p1.X) / 2, dy = (p0.Y - p1.Y) / 2;
    // Half the chord, turned into the ellipse's own axes with the chord's midpoint as origin.
    double x1p = cphi * dx + sphi * dy, y1p = -sphi * dx + cphi * dy;
    // Above 1 the radii are too short to reach both ends, and both grow by the same factor. From
    // (0,0) to (10,0) with radii of 1, lambda is 25, so they become 5.
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // For radii that just reach, num is zero in theory and may round to slightly below it; the
    // clamp keeps the root from becoming NaN.
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two ellipses pass through both points, and the flags pick one. From (10,0) to (0,10) with
    // radius 10, coef is 1: with differing flags the centre is (0,0), with equal flags it is
    // (10,10).
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    double cx = cphi * cxp - sphi * cyp + (p0.X + p1.X) / 2;
    double cy = sphi * cxp + cphi * cyp + (p0.Y + p1.Y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    double theta1 = angle(1, 0, ux, uy);
    double dtheta = angle(ux, uy, vx, vy);
    // atan2 gives the shorter way round, so the sweep flag may have to force the other direction:
    // +90 degrees without sweep becomes -270.
    if (!sweep && dtheta > 0) dtheta -= 2 * std::numbers::pi;
    if (sweep && dtheta < 0) dtheta += 2 * std::numbers::pi;
    // The small tolerance keeps a quarter turn that rounds to a hair over 90 degrees in one piece.
    // 100 degrees needs two pieces, 270 three.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(dtheta) / (std::numbers::pi / 2) - 1e-9)));
    double delta = dtheta / segments;
    // Handle length as a fraction of the derivative. For 90 degrees it is about 0.5523, the
    // constant used in EllipsePath. A negative delta makes it negative, which turns the handles to
    // suit the backward direction.
    double t = 4.0 / 3.0 * std::tan(delta / 4);
    auto onEllipse = [&](double a) {
        double ca = std::cos(a), sa = std::sin(a);
        return Point{cx + rx * ca * cphi - ry * sa * sphi, cy + rx * ca * sphi + ry * sa * cphi};
    };
    auto derivative = [&](double a) {
        double ca = std::cos(a), sa = std::sin(a);
        return Point{-rx * sa * cphi - ry * ca * sphi, -rx * sa * sphi + ry * ca * cphi};
    };
    double a = theta1;
    for (int i = 0; i < segments; ++i) {
        double b = a + delta;
        Point pa = onEllipse(a), pb = onEllipse(b);
        Point da = derivative(a), db = derivative(b);
        // The last piece ends on the exact point given, so rounding leaves no gap before the next
        // segment.
        Point end = (i == segments - 1) ? p1 : pb;
        path.CubicTo({pa.X + t * da.X, pa.Y + t * da.Y}, {pb.X - t * db.X, pb.Y - t * db.Y}, end);
        a = b;
    }
}

}  // namespace

// Each pass of the loop handles one command with one set of arguments. The path is built locally,
// so on failure `out` keeps its old content and only `error` is set. Empty text succeeds with an
// empty path.
bool ParsePathData(std::string_view data, VectorPath& out, std::string& error) {
    PathLexer lx(data);
    VectorPath path;
    Point cur{}, start{}, lastCtrl{};
    char prev = 0;  // previous command, upper case, for S and T reflection
    char cmd = 0;
    auto fail = [&](const std::string& why) {
        error = why + " at offset " + std::to_string(lx.Offset());
        return false;
    };
    while (!lx.AtEnd()) {
        char c;
        if (lx.PeekCommand(c)) {
            lx.Advance();
            cmd = c;
        } else if (cmd == 0) {
            return fail("number without a command");
        } else if (!lx.PeekNumber()) {
            return fail(std::string("unexpected character '") + data[lx.Offset()] + "'");
        }
        // A number after a command repeats it; after M/m it repeats as L/l.
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        double n[7];
        auto nums = [&](int count) {
            for (int k = 0; k < count; ++k)
                if (!lx.Number(n[k])) return false;
            return true;
        };
        // Taken once per pass, so all the points of a relative curve are measured from where that
        // curve starts, not from each other.
        Point base = rel ? cur : Point{0, 0};
        switch (up) {
            case 'M':
                if (!nums(2)) return fail("M needs two numbers");
                cur = {base.X + n[0], base.Y + n[1]};
                start = cur;
                path.MoveTo(cur);
                // "M0 0 10 0 10 10" is therefore one move and two lines. The change affects only
                // bare numbers, since a new letter replaces cmd.
                cmd = rel ? 'l' : 'L';
                prev = 'M';
                continue;
            case 'L':
                if (!nums(2)) return fail("L needs two numbers");
                cur = {base.X + n[0], base.Y + n[1]};
                break;
            case 'H':
                if (!nums(1)) return fail("H needs a number");
                cur = {rel ? cur.X + n[0] : n[0], cur.Y};
                break;
            case 'V':
                if (!nums(1)) return fail("V needs a number");
                cur = {cur.X, rel ? cur.Y + n[0] : n[0]};
                break;
            case 'C': {
                if (!nums(6)) return fail("C needs six numbers");
                Point c1{base.X + n[0], base.Y + n[1]}, c2{base.X + n[2], base.Y + n[3]};
                Point p{base.X + n[4], base.Y + n[5]};
                // Data that opens with a curve gets an explicit start; cur is still the origin
                // then.
                if (path.Empty()) path.MoveTo(cur);
                path.CubicTo(c1, c2, p);
                lastCtrl = c2;
                cur = p;
                prev = 'C';
                continue;
            }
            case 'S': {
                if (!nums(4)) return fail("S needs four numbers");
                // Mirrors the previous second handle through the current point: at (10,0) with a
                // handle at (8,5) the new one is (12,-5). After anything but a cubic command there
                // is nothing to mirror, and the handle sits on the current point.
                Point c1 = (prev == 'C') ? Point{2 * cur.X - lastCtrl.X, 2 * cur.Y - lastCtrl.Y} : cur;
                Point c2{base.X + n[0], base.Y + n[1]}, p{base.X + n[2], base.Y + n[3]};
                if (path.Empty()) path.MoveTo(cur);
                path.CubicTo(c1, c2, p);
                lastCtrl = c2;
                cur = p;
                prev = 'C';
                continue;
            }
            case 'Q':
            case 'T': {
                Point q, p;
                if (up == 'Q') {
                    if (!nums(4)) return fail("Q needs four numbers");
                    q = {base.X + n[0], base.Y + n[1]};
                    p = {base.X + n[2], base.Y + n[3]};
                } else {
                    if (!nums(2)) return fail("T needs two numbers");
                    q = (prev == 'Q') ? Point{2 * cur.X - lastCtrl.X, 2 * cur.Y - lastCtrl.Y} : cur;
                    p = {base.X + n[0], base.Y + n[1]};
                }
                if (path.Empty()) path.MoveTo(cur);
                // The same curve raised to a cubic, with each handle two thirds of the way from an
                // end to q. From (0,0) to (6,0) with q = (3,6), the handles are (2,4) and (4,4).
                path.CubicTo({cur.X + 2.0 / 3 * (q.X - cur.X), cur.Y + 2.0 / 3 * (q.Y - cur.Y)},
                             {p.X + 2.0 / 3 * (q.X - p.X), p.Y + 2.0 / 3 * (q.Y - p.Y)}, p);
                // Keeps the quadratic control point, not a cubic handle, because a following T
                // mirrors this one. Marking T as 'Q' as well lets a run of them chain.
                lastCtrl = q;
                cur = p;
                prev = 'Q';
                continue;
            }
            case 'A': {
                bool large, sweep;
                if (!lx.Number(n[0]) || !lx.Number(n[1]) || !lx.Number(n[2])) return fail("A needs radii and an angle");
                if (!lx.Flag(large) || !lx.Flag(sweep)) return fail("A needs two flags of 0 or 1");
                if (!lx.Number(n[3]) || !lx.Number(n[4])) return fail("A needs an end point");
                // Only the end point is relative; radii, angle and flags mean the same in 'a' and
                // 'A'.
                Point p{base.X + n[3], base.Y + n[4]};
                if (path.Empty()) path.MoveTo(cur);
                ArcTo(path, cur, n[0], n[1], n[2], large, sweep, p);
                cur = p;
                prev = 'A';
                continue;
            }
            case 'Z':
                path.Close();
                // The pen goes back to the start of the subpath, so a relative command after Z
                // counts from there.
                cur = start;
                prev = 'Z';
                // Z takes no numbers; a following number would be an error.
                cmd = 0;
                continue;
            default: return fail(std::string("unknown command '") + cmd + "'");
        }
        // Straight segments (L H V) end here.
        if (path.Empty()) path.MoveTo(Point{0, 0});
        // cur already holds the new end point, which is why the start inserted above is written as
        // the origin instead of cur.
        path.LineTo(cur);
        prev = 'L';
    }
    out = std::move(path);
    return true;
}

VectorPath EllipsePath(double cx, double cy, double rx, double ry) {
    // Four quarter arcs with the usual 0.5523 handle length.
    const double k = 0.5522847498307936;
    VectorPath p;
    // Starts at the rightmost point and heads towards +y. RectPath runs the same way round, which
    // matters when outlines are combined under the nonzero rule.
    p.MoveTo({cx + rx, cy});
    p.CubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    p.CubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    p.CubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    p.CubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    p.Close();
    return p;
}

VectorPath CirclePath(double cx, double cy, double r) { return EllipsePath(cx, cy, r, r); }

VectorPath RectPath(double x, double y, double w, double h, double rx, double ry) {
    VectorPath p;
    // A radius given for one axis only serves for both. This comes before the limits below, so the
    // borrowed value is limited by its own side.
    if (rx <= 0 && ry > 0) rx = ry;
    if (ry <= 0 && rx > 0) ry = rx;
    // Opposite corners may meet but not overlap: with w = 10, an rx of 8 becomes 5.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        p.MoveTo({x, y});
        p.LineTo({x + w, y});
        p.LineTo({x + w, y + h});
        p.LineTo({x, y + h});
        p.Close();
        return p;
    }
    const double k = 0.5522847498307936;
    p.MoveTo({x + rx, y});
    p.LineTo({x + w - rx, y});
    // With x = 0, w = 10 and rx = 2, the corner leaves the top edge at 8 and its first handle lies
    // at about 9.1. The other three corners mirror this.
    p.CubicTo({x + w - rx + k * rx, y}, {x + w, y + ry - k * ry}, {x + w, y + ry});
    p.LineTo({x + w, y + h - ry});
    p.CubicTo({x + w, y + h - ry + k * ry}, {x + w - rx + k * rx, y + h}, {x + w - rx, y + h});
    p.LineTo({x + rx, y + h});
    p.CubicTo({x + rx - k * rx, y + h}, {x, y + h - ry + k * ry}, {x, y + h - ry});
    p.LineTo({x, y + ry});
    p.CubicTo({x, y + ry - k * ry}, {x + rx - k * rx, y}, {x + rx, y});
    p.Close();
    return p;
}

VectorPath PolygonPath(const std::vector<Point>& points, bool closed) {
    VectorPath p;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.MoveTo(points[i]);
        else
            p.LineTo(points[i]);
    }
    // An empty list gives an empty path rather than a close with nothing to close.
    if (closed && !points.empty()) p.Close();
    return p;
}

}  // namespace engine::vector

/*
 * Builds cubic paths and answers queries by distance travelled instead of the curve parameter t.
 * Once a factory has filled the segments, Build integrates their speed into a table of cumulative
 * lengths. A point or direction query then folds its distance onto the path with Resolve, turns it
 * into a segment and t with Locate, and evaluates the polynomial there. The table has to match the
 * segments, so code that changes _segments must call Build again.
 */
#include "engine/path/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// 5-point Gauss-Legendre on [-1, 1].
constexpr double GL_X[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
constexpr double GL_W[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                            0.2369268850561891};

// Integrates the speed |B'(t)| over [a, b]. The nodes are moved from [-1, 1] by mid + half * x,
// and the sum is scaled by half because the weights add up to 2.
double ArcLength(const BezierPath::Segment& s, double a, double b) {
    double half = (b - a) / 2, mid = (a + b) / 2, sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += GL_W[i] * glm::length(BezierPath::Derivative(s, static_cast<float>(mid + half * GL_X[i])));
    return sum * half;
}

// Gives zero instead of dividing by a vanishing length; DirectionAtDistance tests for that zero to
// choose its fallback.
Vector3 SafeNormalize(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-12f ? v / len : Vector3(0);
}

}  // namespace

Vector3 BezierPath::Evaluate(const Segment& s, float t) {
    float u = 1 - t;
    return u * u * u * s.p0 + 3 * u * u * t * s.c0 + 3 * u * t * t * s.c1 + t * t * t * s.p1;
}

// At t = 0 this is 3 * (c0 - p0), so it vanishes when a handle sits on its anchor.
Vector3 BezierPath::Derivative(const Segment& s, float t) {
    float u = 1 - t;
    return 3 * u * u * (s.c0 - s.p0) + 6 * u * t * (s.c1 - s.c0) + 3 * t * t * (s.p1 - s.c1);
}

BezierPath BezierPath::FromAnchors(const std::vector<Vector3>& anchors, bool closed, float smoothness) {
    BezierPath path;
    const int n = static_cast<int>(anchors.size());
    if (n < 2) return path;
    // Wraps any index onto the ring: with n = 4, -1 becomes 3 and 4 becomes 0. The extra + n is
    // needed because % keeps the sign of a negative i.
    auto at = [&](int i) { return anchors[((i % n) + n) % n]; };
    // Tangent direction at each anchor: along the line through its neighbours.
    std::vector<Vector3> dir(n);
    // The ends of an open path have one neighbour, so they aim along their only chord. In a closed
    // path of two anchors both neighbours are the same point, the direction is zero and the
    // handles fall on the anchors.
    for (int i = 0; i < n; ++i) {
        if (!closed && i == 0)
            dir[i] = SafeNormalize(anchors[1] - anchors[0]);
        else if (!closed && i == n - 1)
            dir[i] = SafeNormalize(anchors[n - 1] - anchors[n - 2]);
        else
            dir[i] = SafeNormalize(at(i + 1) - at(i - 1));
    }
    int count = closed ? n : n - 1;
    for (int i = 0; i < count; ++i) {
        Vector3 a = at(i), b = at(i + 1);
        // For open anchors at x = 0 and x = 4 with smoothness 0.375, d is 1.5 and the handles land
        // at 1.5 and 2.5.
        float d = glm::length(b - a) * smoothness;
        path._segments.push_back({a, a + dir[i] * d, b - dir[(i + 1) % n] * d, b});
    }
    path._closed = closed;
    path.Build();
    return path;
}

BezierPath BezierPath::FromSegments(std::vector<Segment> segments) {
    BezierPath path;
    path._segments = std::move(segments);
    // Exact equality: ends that differ by a rounding error leave the path open.
    path._closed = !path._segments.empty() && path._segments.front().p0 == path._segments.back().p1;
    path.Build();
    return path;
}

void BezierPath::Build() {
    _table.assign(1, 0.0f);
    // Summed in double so that rounding does not build up over many steps; only the stored entries
    // are float.
    double total = 0;
    for (const Segment& s : _segments)
        for (int k = 0; k < STEPS_PER_SEGMENT; ++k) {
            total += ArcLength(s, static_cast<double>(k) / STEPS_PER_SEGMENT,
                               static_cast<double>(k + 1) / STEPS_PER_SEGMENT);
            _table.push_back(static_cast<float>(total));
        }
    _length = static_cast<float>(total);
}

float BezierPath::Resolve(float distance, EndOfPathInstruction end, bool& backwards) const {
    backwards = false;
    if (_length <= 0 || !std::isfinite(distance)) return 0;
    switch (end) {
        case EndOfPathInstruction::Stop: return std::clamp(distance, 0.0f, _length);
        case EndOfPathInstruction::Loop: {
            // fmod keeps the sign of distance: on a path of length 10, -3 gives -3 and then 7.
            float m = std::fmod(distance, _length);
            if (m < 0) m += _length;
            if (m == 0 && distance > 0) m = _length;  // arriving exactly at the end shows the end
            return m;
        }
        case EndOfPathInstruction::Reverse: {
            float period = 2 * _length;
            // One period is out and back. With length 10, 13 lies past the end and maps to 7,
            // travelling backwards.
            float m = std::fmod(distance, period);
            if (m < 0) m += period;
            if (m > _length) {
                backwards = true;
                return period - m;
            }
            return m;
        }
    }
    return 0;
}

// Needs at least one segment; the callers return early on an empty path.
void BezierPath::Locate(float distance, int& segment, float& t) const {
    distance = std::clamp(distance, 0.0f, _length);
    // The entry before the first greater one starts the step holding distance. At the full length
    // there is no greater entry, so the clamp picks the last step and keeps k + 1 in range. For
    // example, k = 40 is segment 1 with t0 = 8/32 = 0.25.
    auto it = std::upper_bound(_table.begin(), _table.end(), distance);
    int k = static_cast<int>(it - _table.begin()) - 1;
    k = std::clamp(k, 0, static_cast<int>(_table.size()) - 2);
    segment = k / STEPS_PER_SEGMENT;
    const Segment& s = _segments[segment];
    float t0 = static_cast<float>(k % STEPS_PER_SEGMENT) / STEPS_PER_SEGMENT;
    float t1 = t0 + 1.0f / STEPS_PER_SEGMENT;
    float span = _table[k + 1] - _table[k];
    float want = distance - _table[k];
    t = span > 0 ? t0 + (t1 - t0) * want / span : t0;
    // Newton on the arc length within the step: the linear guess is already close.
    for (int i = 0; i < 3; ++i) {
        float speed = glm::length(Derivative(s, t));
        // Speed is the derivative of arc length by t and so the divisor of the Newton step; near
        // zero the current t is kept.
        if (speed < 1e-9f) break;
        float f = static_cast<float>(ArcLength(s, t0, t)) - want;
        t = std::clamp(t - f / speed, t0, t1);
    }
}

Vector3 BezierPath::PointAtDistance(float distance, EndOfPathInstruction end) const {
    if (_segments.empty()) return Vector3(0);
    bool backwards;
    float d = Resolve(distance, end, backwards);
    int seg;
    float t;
    Locate(d, seg, t);
    return Evaluate(_segments[seg], t);
}

Vector3 BezierPath::DirectionAtDistance(float distance, EndOfPathInstruction end) const {
    if (_segments.empty()) return Vector3(1, 0, 0);
    bool backwards;
    float d = Resolve(distance, end, backwards);
    int seg;
    float t;
    Locate(d, seg, t);
    Vector3 dir = SafeNormalize(Derivative(_segments[seg], t));
    if (dir == Vector3(0)) dir = SafeNormalize(_segments[seg].p1 - _segments[seg].p0);  // handle on its anchor
    return backwards ? -dir : dir;
}

Quaternion BezierPath::RotationAtDistance(float distance, EndOfPathInstruction end) const {
    Vector3 d = DirectionAtDistance(distance, end);
    // Only x and y count; a zero direction gives angle 0, hence no turn.
    return glm::angleAxis(std::atan2(d.y, d.x), Vector3(0, 0, 1));
}

float BezierPath::ClosestDistanceTo(const Vector3& p) const {
    float best = std::numeric_limits<float>::max(), bestDistance = 0;
    for (size_t k = 0; k < _table.size(); ++k) {
        int seg = std::min(static_cast<int>(k) / STEPS_PER_SEGMENT, static_cast<int>(_segments.size()) - 1);
        // Entry k is the start of step k, except the last, which is the end of the final segment.
        // With two segments, k = 32 is segment 1 at t = 0 and k = 64 is segment 1 at t = 1.
        float t = k == _table.size() - 1 ? 1.0f : static_cast<float>(k % STEPS_PER_SEGMENT) / STEPS_PER_SEGMENT;
        float dist = glm::length(Evaluate(_segments[seg], t) - p);
        // Strict comparison, so among equally near samples the earliest distance wins.
        if (dist < best) {
            best = dist;
            bestDistance = _table[k];
        }
    }
    return bestDistance;
}

}  // namespace engine

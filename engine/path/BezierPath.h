#pragma once
// A chain of cubic Bezier segments in 3D (the game's paths lie in the x-y plane) with
// arc-length queries.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class EndOfPathInstruction { Loop, Reverse, Stop };

class BezierPath {
public:
    struct Segment {
        Vector3 p0, c0, c1, p1;  // anchor, its outgoing handle, the next anchor's incoming handle, anchor
    };

    BezierPath() = default;
    // Through the anchors with automatic smooth tangents; closed joins the last anchor back
    // to the first. Each handle is smoothness x the distance to its neighbour anchor, along
    // the line through the two neighbours (0.375 makes anchors on a circle trace it closely).
    static BezierPath FromAnchors(const std::vector<Vector3>& anchors, bool closed = false, float smoothness = 0.375f);
    static BezierPath FromSegments(std::vector<Segment> segments);

    const std::vector<Segment>& Segments() const { return _segments; }
    bool IsClosed() const { return _closed; }
    bool Empty() const { return _segments.empty(); }
    float Length() const { return _length; }

    Vector3 PointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // Unit tangent in the direction of travel (reversed on the way back of Reverse).
    Vector3 DirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // A turn about z that points +x along the direction of travel.
    Quaternion RotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

    // Distance along the path of the point closest to p (sampled from the length table).
    float ClosestDistanceTo(const Vector3& p) const;

    static Vector3 Evaluate(const Segment& s, float t);
    static Vector3 Derivative(const Segment& s, float t);

private:
    static constexpr int STEPS_PER_SEGMENT = 32;
    void Build();
    // Maps a distance through the end rule to (distance on the path, travelling backwards).
    float Resolve(float distance, EndOfPathInstruction end, bool& backwards) const;
    void Locate(float distance, int& segment, float& t) const;

    std::vector<Segment> _segments;
    bool _closed = false;
    std::vector<float> _table;  // cumulative length at each step boundary; front is 0
    float _length = 0;
};

}  // namespace engine

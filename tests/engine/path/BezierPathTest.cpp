// Lengths against known curves and a fine polyline, distance lookups, end-of-path rules.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/path/BezierPath.h"
#include "engine/path/BezierPathComponent.h"

using namespace engine;

namespace {

constexpr float KAPPA = 0.5522847498f;  // handle length of a cubic quarter circle

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Length by a very fine polyline, and the polyline distance of the point nearest to p.
double PolylineLength(const BezierPath& path, int steps = 20000) {
    double total = 0;
    for (auto& s : path.Segments()) {
        Vector3 prev = s.p0;
        for (int i = 1; i <= steps; ++i) {
            Vector3 p = BezierPath::Evaluate(s, static_cast<float>(i) / steps);
            total += glm::length(p - prev);
            prev = p;
        }
    }
    return total;
}

}  // namespace

TEST(BezierPath, StraightLineLengthAndEvenSpacingWhateverTheHandles) {
    // Both handles crowd the start, so the curve parameter runs very unevenly along it.
    auto path = BezierPath::FromSegments({{{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {10, 0, 0}}});
    EXPECT_NEAR(path.Length(), 10.0f, 10.0f * 1e-3f);
    for (float d : {0.0f, 2.5f, 5.0f, 9.0f, 10.0f})
        ExpectNear(path.PointAtDistance(d, EndOfPathInstruction::Stop), {d, 0, 0});
    EXPECT_NEAR(BezierPath::FromAnchors({{0, 0, 0}, {3, 4, 0}}).Length(), 5.0f, 5e-3f);
}

TEST(BezierPath, CircularArcLengthWithinATenthOfAPercent) {
    const float r = 5;
    auto quarter = BezierPath::FromSegments({{{r, 0, 0}, {r, r * KAPPA, 0}, {r * KAPPA, r, 0}, {0, r, 0}}});
    const float exact = PI * r / 2;
    EXPECT_NEAR(quarter.Length(), exact, exact * 1e-3f);
    // The middle of the arc by distance is the middle of the circle's arc.
    ExpectNear(quarter.PointAtDistance(quarter.Length() / 2), {r * std::sqrt(0.5f), r * std::sqrt(0.5f), 0}, 5e-3f);

    // Eight anchors on a circle with automatic tangents trace it closely.
    std::vector<Vector3> anchors;
    for (int i = 0; i < 8; ++i) anchors.push_back({r * std::cos(i * PI / 4), r * std::sin(i * PI / 4), 0});
    auto circle = BezierPath::FromAnchors(anchors, true);
    EXPECT_TRUE(circle.IsClosed());
    EXPECT_NEAR(circle.Length(), 2 * PI * r, 2 * PI * r * 0.01f);
}

TEST(BezierPath, LengthAndLookupsMatchAFinePolylineOnAWigglyPath) {
    auto path = BezierPath::FromAnchors({{0, 0, 0}, {4, 6, 0}, {5, -3, 0}, {12, 0, 0}, {11, 9, 0}, {-2, 4, 0}});
    double reference = PolylineLength(path);
    EXPECT_NEAR(path.Length(), reference, reference * 1e-3);
    EXPECT_NEAR(path.Length(), reference, reference * 1e-5);  // far better than asked
    // Walking by distance: consecutive points are as far apart as the step.
    const float step = path.Length() / 200;
    for (int i = 0; i < 200; ++i) {
        float chord = glm::length(path.PointAtDistance((i + 1) * step, EndOfPathInstruction::Stop) -
                                  path.PointAtDistance(i * step, EndOfPathInstruction::Stop));
        ASSERT_NEAR(chord, step, step * 0.02f) << i;
    }
}

TEST(BezierPath, EndsAndEndOfPathRules) {
    auto path = BezierPath::FromAnchors({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}});
    const float L = path.Length();
    struct Case {
        EndOfPathInstruction end;
        float distance;
        float expectDistance;  // where on the path it lands
        bool backwards;
    };
    for (Case c : {Case{EndOfPathInstruction::Stop, 0, 0, false}, Case{EndOfPathInstruction::Stop, L, L, false},
                   Case{EndOfPathInstruction::Stop, L + 3, L, false}, Case{EndOfPathInstruction::Stop, -1, 0, false},
                   Case{EndOfPathInstruction::Loop, 0, 0, false}, Case{EndOfPathInstruction::Loop, L, L, false},
                   Case{EndOfPathInstruction::Loop, L + 3, 3, false}, Case{EndOfPathInstruction::Reverse, L, L, false},
                   Case{EndOfPathInstruction::Reverse, L + 3, L - 3, true},
                   Case{EndOfPathInstruction::Reverse, 2 * L + 1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.end) << " at " << c.distance);
        ExpectNear(path.PointAtDistance(c.distance, c.end),
                   path.PointAtDistance(c.expectDistance, EndOfPathInstruction::Stop));
        Vector3 forward = path.DirectionAtDistance(c.expectDistance, EndOfPathInstruction::Stop);
        ExpectNear(path.DirectionAtDistance(c.distance, c.end), c.backwards ? -forward : forward);
    }
    ExpectNear(path.PointAtDistance(0), {0, 0, 0});
    ExpectNear(path.PointAtDistance(L, EndOfPathInstruction::Stop), {10, 0, 0});
}

TEST(BezierPath, RotationTurnsXAlongTheDirectionOfTravel) {
    auto up = BezierPath::FromAnchors({{0, 0, 0}, {0, 10, 0}});
    ExpectNear(up.RotationAtDistance(5) * Vector3(1, 0, 0), {0, 1, 0});
    ExpectNear(up.RotationAtDistance(15, EndOfPathInstruction::Reverse) * Vector3(1, 0, 0), {0, -1, 0});
    EXPECT_EQ(BezierPath().Length(), 0);  // an empty path answers without failing
    ExpectNear(BezierPath::FromAnchors({{1, 1, 0}}).PointAtDistance(3), {0, 0, 0});
}

TEST(BezierPath, ComponentAnswersInWorldSpace) {
    Runtime rt;
    auto* parent = GameObject::Create("container");
    parent->GetTransform()->SetPosition({100, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    auto* path = GameObject::Create("path", parent->GetTransform())->AddComponent<BezierPathComponent>();
    path->path = BezierPath::FromAnchors({{0, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(path->Length(), 20, 0.02f);
    ExpectNear(path->PointAtDistance(10), {110, 0, 0});
    ExpectNear(path->PointAtDistance(20, EndOfPathInstruction::Stop), {120, 0, 0});
}

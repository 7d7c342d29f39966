#pragma once
// A Bezier path authored in an object's local space; queries answer in world space.
// Distances are world units under a uniform scale (the x scale is used).
#include "engine/core/Component.h"
#include "engine/path/BezierPath.h"

namespace engine {

class BezierPathComponent : public Component {
public:
    BezierPath path;

    float Length() const;
    Vector3 PointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    Vector3 DirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    Quaternion RotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

private:
    float Scale() const;
};

}  // namespace engine

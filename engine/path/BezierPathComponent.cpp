/*
 * Converts on both sides of the local path: a world distance is divided by the x scale going in,
 * and the transform carries the result out. At scale 2, world distance 6 reads local distance 3.
 */
#include "engine/path/BezierPathComponent.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

float BezierPathComponent::Scale() const {
    float s = std::fabs(GetTransform()->LossyScale().x);
    // A collapsed scale counts as 1, which keeps the callers' divisions finite.
    return s > 1e-9f ? s : 1.0f;
}

float BezierPathComponent::Length() const { return path.Length() * Scale(); }

Vector3 BezierPathComponent::PointAtDistance(float distance, EndOfPathInstruction end) const {
    return GetTransform()->TransformPoint(path.PointAtDistance(distance / Scale(), end));
}

Vector3 BezierPathComponent::DirectionAtDistance(float distance, EndOfPathInstruction end) const {
    return GetTransform()->TransformDirection(path.DirectionAtDistance(distance / Scale(), end));
}

Quaternion BezierPathComponent::RotationAtDistance(float distance, EndOfPathInstruction end) const {
    return GetTransform()->Rotation() * path.RotationAtDistance(distance / Scale(), end);
}

}  // namespace engine

#pragma once
// Rotation tweens of a transform: towards Euler angles (shortest way per axis, or the
// full way including whole turns), by angles about the local or world axes, or towards a
// quaternion along the shortest arc.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenCore.h"

namespace engine {

enum class RotateMode {
    Fast,           // to the end angles the shortest way on each axis (never more than 180 degrees)
    FastBeyond360,  // from the start angles to the end angles as given: 360 spins a full turn
    LocalAxisAdd,   // adds the angles as a turn about the local axes (the end value is an amount)
    WorldAxisAdd,   // adds the angles as a turn about the world axes
};

class EulerRotationTween : public TweenCore {
public:
    EulerRotationTween(Transform* transform, bool local, const Vector3& endAngles, double seconds, RotateMode mode);

protected:
    void Startup() override;
    void ApplyAt(float t) override;

private:
    Quaternion Read() const;
    void Write(const Quaternion& q) const;

    Transform* _transform;
    bool _local;
    Vector3 _endSetting;
    RotateMode _mode;
    Quaternion _startRotation{1, 0, 0, 0};
    Vector3 _startAngles{0};
    Vector3 _change{0};
    Vector3 _endAngles{0};
};

class QuaternionRotationTween : public TweenCore {
public:
    QuaternionRotationTween(Transform* transform, bool local, const Quaternion& end, double seconds);

protected:
    void Startup() override;
    void ApplyAt(float t) override;

private:
    Transform* _transform;
    bool _local;
    Quaternion _start{1, 0, 0, 0};
    Quaternion _end;
};

}  // namespace engine

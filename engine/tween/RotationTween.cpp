/*
 * Turns a transform either by Euler angles or towards a quaternion. Startup reads the current
 * rotation and works out the change or the end, and ApplyAt computes the rotation from those
 * stored values, not from the transform's present one, so rounding doesn't build up from frame to
 * frame. The `_local` flag picks the same space for reading and writing.
 */
#include "engine/tween/RotationTween.h"

namespace engine {

EulerRotationTween::EulerRotationTween(Transform* transform, bool local, const Vector3& endAngles, double seconds,
                                       RotateMode mode)
    : _transform(transform), _local(local), _endSetting(endAngles), _mode(mode) {
    // The transform is not owned and is used without a check, so it must stay valid while the
    // tween runs.
    duration = seconds;
    SetTarget(transform);
}

Quaternion EulerRotationTween::Read() const { return _local ? _transform->LocalRotation() : _transform->Rotation(); }

void EulerRotationTween::Write(const Quaternion& q) const {
    if (_local)
        _transform->SetLocalRotation(q);
    else
        _transform->SetRotation(q);
}

void EulerRotationTween::Startup() {
    _startRotation = Read();
    _startAngles = math::ToEuler(_startRotation);
    switch (_mode) {
        case RotateMode::Fast: {
            _endAngles = relative ? _startAngles + _endSetting : _endSetting;
            // Wrapping the difference gives the short way: from 350 to 10 degrees the raw change
            // is -340, and the wrapped one is 20.
            for (int i = 0; i < 3; ++i) _change[i] = math::WrapAngle(_endAngles[i] - _startAngles[i]);
            break;
        }
        // Left unwrapped, so a change of 360 remains a whole turn.
        case RotateMode::FastBeyond360: _change = relative ? _endSetting : _endSetting - _startAngles; break;
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd: _change = _endSetting; break;
    }
}

void EulerRotationTween::ApplyAt(float t) {
    const float e = Eased(t);
    switch (_mode) {
        case RotateMode::Fast:
            // Lands exactly on the asked angles rather than on start + change.
            Write(e >= 1.0f ? math::Euler(_endAngles) : math::Euler(_startAngles + _change * e));
            break;
        case RotateMode::FastBeyond360: Write(math::Euler(_startAngles + _change * e)); break;
        // Multiplying on the right turns about the axes of the start rotation; the world case
        // below multiplies on the left.
        case RotateMode::LocalAxisAdd: Write(_startRotation * math::Euler(_change * e)); break;
        case RotateMode::WorldAxisAdd: Write(math::Euler(_change * e) * _startRotation); break;
    }
}

QuaternionRotationTween::QuaternionRotationTween(Transform* transform, bool local, const Quaternion& end,
                                                 double seconds)
    : _transform(transform), _local(local), _end(end) {
    duration = seconds;
    SetTarget(transform);
}

void QuaternionRotationTween::Startup() {
    _start = _local ? _transform->LocalRotation() : _transform->Rotation();
    // Replaces the stored amount by the absolute end, so it relies on Startup running once.
    if (relative) _end = _start * _end;
}

void QuaternionRotationTween::ApplyAt(float t) {
    const float e = Eased(t);
    // Eased values outside 0 to 1 are held at the two ends.
    Quaternion q = e >= 1.0f ? _end : (e <= 0.0f ? _start : glm::slerp(_start, _end, e));
    if (_local)
        _transform->SetLocalRotation(q);
    else
        _transform->SetRotation(q);
}

}  // namespace engine

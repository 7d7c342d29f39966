#pragma once
// The tween shortcuts: one call starts a tween of a property and returns its handle.
//   Tweens::LocalMoveX(easel, 0.0f, 1.0f).OnComplete(done);
//   Tweens::Fade(image, 1.0f, 0.2f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   Tweens::PunchScale(bar, {0.25f, 0.25f, 0.25f}, 0.3f, 2, 1.0f);
// Every tween runs in the current runtime's TweenManager, starts in the frame it is made
// and reads its start value then (after its delay). A tween of an engine object holds
// it weakly: once the object is destroyed the tween dies without touching it or calling
// back. Without a current runtime, or with a null target, the calls log an error and
// return an empty handle.
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweenable.h"
#include "engine/tween/RotationTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

namespace engine::Tweens {

// --- transforms ---
Tween Move(Transform* transform, const Vector3& to, float seconds);  // world position
Tween MoveX(Transform* transform, float to, float seconds);
Tween MoveY(Transform* transform, float to, float seconds);
Tween MoveZ(Transform* transform, float to, float seconds);
Tween LocalMove(Transform* transform, const Vector3& to, float seconds);
Tween LocalMoveX(Transform* transform, float to, float seconds);
Tween LocalMoveY(Transform* transform, float to, float seconds);
Tween LocalMoveZ(Transform* transform, float to, float seconds);

// Local scale; the float form scales all three axes to the same value.
Tween Scale(Transform* transform, float to, float seconds);
Tween Scale(Transform* transform, const Vector3& to, float seconds);
Tween ScaleX(Transform* transform, float to, float seconds);
Tween ScaleY(Transform* transform, float to, float seconds);
Tween ScaleZ(Transform* transform, float to, float seconds);

// Euler angles in degrees; see RotateMode.
Tween Rotate(Transform* transform, const Vector3& to, float seconds, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* transform, const Vector3& to, float seconds, RotateMode mode = RotateMode::Fast);
Tween RotateQuaternion(Transform* transform, const Quaternion& to, float seconds);
Tween LocalRotateQuaternion(Transform* transform, const Quaternion& to, float seconds);

// Punches: a decaying swing from the start towards `punch` and back past the start
// (elasticity 0..1 sets how far past), vibrato swings per second; they end exactly at
// the start value. On the local position, local scale and local rotation (degrees about
// the local axes).
Tween PunchPosition(Transform* transform, const Vector3& punch, float seconds, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(Transform* transform, const Vector3& punch, float seconds, int vibrato = 10, float elasticity = 1.0f);
Tween PunchRotation(Transform* transform, const Vector3& punch, float seconds, int vibrato = 10,
                    float elasticity = 1.0f);
// Shakes the local position in the x/y plane and ends exactly at the start.
Tween ShakePosition(Transform* transform, float seconds, const Vector3& strength = Vector3(1, 1, 0), int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);

// --- animatable properties (engine/core/Tweenable.h) ---
Tween Fade(IColorProperty* target, float alpha, float seconds);
Tween ToColor(IColorProperty* target, const Color& to, float seconds);
Tween Fade(IAlphaProperty* target, float alpha, float seconds);
Tween FillAmount(IFillAmountProperty* target, float to, float seconds);
Tween AnchorPos(IAnchoredPositionProperty* target, const Vector2& to, float seconds);
Tween AnchorPosX(IAnchoredPositionProperty* target, float to, float seconds);
Tween AnchorPosY(IAnchoredPositionProperty* target, float to, float seconds);

// --- anything ---
// Adds a made tween to the current runtime's manager and returns its handle.
Tween Start(std::shared_ptr<TweenCore> tween, const Object* target);

// A tween of any float, Vector2, Vector3 or Color reached through a getter and a
// setter. Not tied to an object unless SetTarget is called: the getter and setter must
// stay valid while it runs.
template <typename Getter, typename Setter>
Tween To(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> endValue, float seconds) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                      std::is_same_v<T, Color>,
                  "Tweens::To animates float, Vector2, Vector3 or Color");
    auto core = std::make_shared<ValueTween<T>>(
        std::function<T()>(std::move(getter)), [s = std::move(setter)](const T& v) mutable { s(v); }, endValue,
        seconds);
    return Start(std::move(core), nullptr);
}

// A float going from `from` to `to`, handed to onUpdate every frame.
Tween Float(float from, float to, float seconds, std::function<void(float)> onUpdate);
// Calls callback once after `delay` seconds of game time (SetUnscaledTime for real time).
Tween DelayedCall(float delay, std::function<void()> callback);
// A new, empty sequence.
Sequence NewSequence();

}  // namespace engine::Tweens

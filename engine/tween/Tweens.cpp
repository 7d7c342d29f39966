/*
 * Builds tweens for transforms, colours, alpha, fill amounts, anchored positions and plain
 * numbers. A property maker checks its target, wraps the property in a read and a write function
 * and passes a core to Start(), which binds the target and registers the core with the manager.
 * Punches and shakes instead play a list of offsets around a captured start value. The functions
 * hold raw pointers and rely on the core's target check to stop before a destroyed object is used.
 * A null target or a missing runtime gives an empty handle, on which chained settings do nothing.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/TweenManager.h"

namespace engine::Tweens {

namespace {

// A tween with nothing to animate: waits out its duration (delayed calls).
class TimerTween : public TweenCore {
protected:
    // Pure in the base, so it has to exist. Goto() still keeps the time and fires onComplete.
    void ApplyAt(float) override {}
};

// Takes a void pointer so that transforms and the unrelated property interfaces share one check.
bool Check(const void* target, const char* what) {
    if (target) return true;
    Log::Error(std::string(what) + " tween asked for a null target");
    return false;
}

template <typename T>
Tween Value(const Object* target, std::function<T()> get, std::function<void(const T&)> set, const T& to,
            float seconds) {
    // The target is used for lifetime and lookup only; get and set already carry whatever they
    // touch. A null target is therefore allowed, as in Float().
    return Start(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, seconds), target);
}

// A transform's float component through a read and a write of the whole vector, so that
// tweens of different axes run side by side.
Tween Axis(Transform* tr, int axis, float to, float seconds, Vector3 (Transform::*get)() const,
           void (Transform::*set)(const Vector3&), const char* what) {
    if (!Check(tr, what)) return {};
    return Value<float>(
        tr, [tr, get, axis] { return (tr->*get)()[axis]; },
        [tr, get, set, axis](const float& v) {
            // Reads the vector again on every write and replaces one component: writing 3 on axis
            // 0 of (1, 5, 0) gives (3, 5, 0), even if another tween set y earlier in the same
            // update.
            Vector3 p = (tr->*get)();
            p[axis] = v;
            (tr->*set)(p);
        },
        to, seconds);
}

Tween Vector(Transform* tr, const Vector3& to, float seconds, Vector3 (Transform::*get)() const,
             void (Transform::*set)(const Vector3&), const char* what) {
    if (!Check(tr, what)) return {};
    // Writes the whole vector, so alongside an axis tween of the same property the one that runs
    // later in an update wins on that axis.
    return Value<Vector3>(
        tr, [tr, get] { return (tr->*get)(); }, [tr, set](const Vector3& v) { (tr->*set)(v); }, to, seconds);
}

Tween Path(Transform* tr, std::function<void()> capture, std::function<void(const Vector3&)> apply,
           std::vector<Vector3> offsets, const std::vector<float>& durations) {
    auto core = std::make_shared<PathTween>(std::move(capture), std::move(apply), std::move(offsets), durations);
    return Start(std::move(core), tr);
}

// Punches and shakes of a vector property of a transform: start + offset.
Tween VectorPath(Transform* tr, Vector3 (Transform::*get)() const, void (Transform::*set)(const Vector3&),
                 std::vector<Vector3> offsets, const std::vector<float>& durations) {
    // Shared because the two functions below are stored separately: the first writes the start and
    // the second reads it. Captured by value, each would have its own copy and the offsets would
    // be added to zero.
    auto start = std::make_shared<Vector3>(0.0f);
    return Path(
        tr, [tr, get, start] { *start = (tr->*get)(); },
        [tr, set, start](const Vector3& offset) { (tr->*set)(*start + offset); }, std::move(offsets), durations);
}

}  // namespace

Tween Start(std::shared_ptr<TweenCore> tween, const Object* target) {
    TweenManager* m = TweenManager::Current();
    // Without a runtime nothing would own or advance the core, so it is dropped and the caller
    // gets an empty handle.
    if (!m) {
        Log::Error("A tween needs a running runtime");
        return {};
    }
    // A null target leaves alone a target the core may already have.
    if (target) tween->SetTarget(target);
    // Made before the move below empties the pointer. The handle is weak, so from then on the
    // manager's reference keeps the tween alive.
    Tween handle(tween);
    m->Add(std::move(tween));
    return handle;
}

Tween Move(Transform* t, const Vector3& to, float s) {
    return Vector(t, to, s, &Transform::Position, &Transform::SetPosition, "A move");
}
Tween MoveX(Transform* t, float to, float s) {
    // The axis number indexes the vector: 0 is x, 1 is y and 2 is z, here and in the other
    // single-axis makers.
    return Axis(t, 0, to, s, &Transform::Position, &Transform::SetPosition, "A move");
}
Tween MoveY(Transform* t, float to, float s) {
    return Axis(t, 1, to, s, &Transform::Position, &Transform::SetPosition, "A move");
}
Tween MoveZ(Transform* t, float to, float s) {
    return Axis(t, 2, to, s, &Transform::Position, &Transform::SetPosition, "A move");
}
Tween LocalMove(Transform* t, const Vector3& to, float s) {
    return Vector(t, to, s, &Transform::LocalPosition, &Transform::SetLocalPosition, "A move");
}
Tween LocalMoveX(Transform* t, float to, float s) {
    return Axis(t, 0, to, s, &Transform::LocalPosition, &Transform::SetLocalPosition, "A move");
}
Tween LocalMoveY(Transform* t, float to, float s) {
    return Axis(t, 1, to, s, &Transform::LocalPosition, &Transform::SetLocalPosition, "A move");
}
Tween LocalMoveZ(Transform* t, float to, float s) {
    return Axis(t, 2, to, s, &Transform::LocalPosition, &Transform::SetLocalPosition, "A move");
}

// Spreads one number over the three axes, so 2 becomes (2, 2, 2), and calls the vector overload.
Tween Scale(Transform* t, float to, float s) { return Scale(t, Vector3(to), s); }
Tween Scale(Transform* t, const Vector3& to, float s) {
    return Vector(t, to, s, &Transform::LocalScale, &Transform::SetLocalScale, "A scale");
}
Tween ScaleX(Transform* t, float to, float s) {
    return Axis(t, 0, to, s, &Transform::LocalScale, &Transform::SetLocalScale, "A scale");
}
Tween ScaleY(Transform* t, float to, float s) {
    return Axis(t, 1, to, s, &Transform::LocalScale, &Transform::SetLocalScale, "A scale");
}
Tween ScaleZ(Transform* t, float to, float s) {
    return Axis(t, 2, to, s, &Transform::LocalScale, &Transform::SetLocalScale, "A scale");
}

Tween Rotate(Transform* t, const Vector3& to, float s, RotateMode mode) {
    if (!Check(t, "A rotation")) return {};
    // Goes to Start() directly, because the rotation cores take the transform itself and not a
    // pair of read and write functions.
    return Start(std::make_shared<EulerRotationTween>(t, false, to, s, mode), t);
}
Tween LocalRotate(Transform* t, const Vector3& to, float s, RotateMode mode) {
    if (!Check(t, "A rotation")) return {};
    return Start(std::make_shared<EulerRotationTween>(t, true, to, s, mode), t);
}
Tween RotateQuaternion(Transform* t, const Quaternion& to, float s) {
    if (!Check(t, "A rotation")) return {};
    return Start(std::make_shared<QuaternionRotationTween>(t, false, to, s), t);
}
Tween LocalRotateQuaternion(Transform* t, const Quaternion& to, float s) {
    if (!Check(t, "A rotation")) return {};
    return Start(std::make_shared<QuaternionRotationTween>(t, true, to, s), t);
}

Tween PunchPosition(Transform* t, const Vector3& punch, float s, int vibrato, float elasticity) {
    if (!Check(t, "A punch")) return {};
    std::vector<Vector3> offsets;
    std::vector<float> durations;
    // Fills both lists. The offsets are relative to the start, which lets position, scale and
    // rotation punches share one shape.
    PathTween::PunchShape(punch, s, vibrato, elasticity, offsets, durations);
    return VectorPath(t, &Transform::LocalPosition, &Transform::SetLocalPosition, std::move(offsets), durations);
}

Tween PunchScale(Transform* t, const Vector3& punch, float s, int vibrato, float elasticity) {
    if (!Check(t, "A punch")) return {};
    std::vector<Vector3> offsets;
    std::vector<float> durations;
    PathTween::PunchShape(punch, s, vibrato, elasticity, offsets, durations);
    // The offset is added to the scale, not multiplied with it: a start of (2, 2, 2) with offset
    // (0.5, 0, 0) gives (2.5, 2, 2).
    return VectorPath(t, &Transform::LocalScale, &Transform::SetLocalScale, std::move(offsets), durations);
}

Tween PunchRotation(Transform* t, const Vector3& punch, float s, int vibrato, float elasticity) {
    if (!Check(t, "A punch")) return {};
    std::vector<Vector3> offsets;
    std::vector<float> durations;
    PathTween::PunchShape(punch, s, vibrato, elasticity, offsets, durations);
    // VectorPath() adds offsets, which doesn't work for rotations. Here each offset is taken as
    // Euler angles, turned into a quaternion and multiplied onto the captured start.
    auto start = std::make_shared<Quaternion>(1, 0, 0, 0);
    return Path(
        t, [t, start] { *start = t->LocalRotation(); },
        [t, start](const Vector3& offset) {
            // A zero offset writes the start rotation itself, so the punch ends exactly there.
            t->SetLocalRotation(offset == Vector3(0) ? *start : *start * math::Euler(offset));
        },
        std::move(offsets), durations);
}

Tween ShakePosition(Transform* t, float s, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    if (!Check(t, "A shake")) return {};
    std::vector<Vector3> offsets;
    std::vector<float> durations;
    PathTween::ShakeShape(strength, s, vibrato, randomness, fadeOut, offsets, durations);
    // The ease is set through the returned handle, so this also works when Start() gave back an
    // empty one.
    return VectorPath(t, &Transform::LocalPosition, &Transform::SetLocalPosition, std::move(offsets), durations)
        .SetEase(Ease::OutQuad);
}

Tween Fade(IColorProperty* p, float alpha, float s) {
    if (!Check(p, "A fade")) return {};
    // The cast finds the Object the tween is bound to. If p isn't one, the tween has no target: it
    // can't be found by target, and p must outlive it. The same holds for the other property
    // makers below.
    return Value<float>(
        dynamic_cast<const Object*>(p), [p] { return p->GetColor().a; },
        [p](const float& a) { p->SetColor(p->GetColor().WithAlpha(a)); }, alpha, s);
}

Tween ToColor(IColorProperty* p, const Color& to, float s) {
    if (!Check(p, "A colour")) return {};
    // Writes alpha together with the colour, so running it beside a Fade() of the same property
    // makes both write alpha.
    return Value<Color>(
        dynamic_cast<const Object*>(p), [p] { return p->GetColor(); }, [p](const Color& c) { p->SetColor(c); }, to, s);
}

Tween Fade(IAlphaProperty* p, float alpha, float s) {
    if (!Check(p, "A fade")) return {};
    return Value<float>(
        dynamic_cast<const Object*>(p), [p] { return p->GetAlpha(); }, [p](const float& a) { p->SetAlpha(a); }, alpha,
        s);
}

Tween FillAmount(IFillAmountProperty* p, float to, float s) {
    if (!Check(p, "A fill")) return {};
    // The end value is passed on as given; no range is applied here.
    return Value<float>(
        dynamic_cast<const Object*>(p), [p] { return p->GetFillAmount(); },
        [p](const float& v) { p->SetFillAmount(v); }, to, s);
}

Tween AnchorPos(IAnchoredPositionProperty* p, const Vector2& to, float s) {
    if (!Check(p, "A move")) return {};
    return Value<Vector2>(
        dynamic_cast<const Object*>(p), [p] { return p->GetAnchoredPosition(); },
        [p](const Vector2& v) { p->SetAnchoredPosition(v); }, to, s);
}

namespace {
// The counterpart of Axis() for a two-component position, so axis must be 0 or 1. It also reads
// before each write, which lets x and y tweens run together.
Tween AnchorAxis(IAnchoredPositionProperty* p, int axis, float to, float s) {
    if (!Check(p, "A move")) return {};
    return Value<float>(
        dynamic_cast<const Object*>(p), [p, axis] { return p->GetAnchoredPosition()[axis]; },
        [p, axis](const float& v) {
            Vector2 a = p->GetAnchoredPosition();
            a[axis] = v;
            p->SetAnchoredPosition(a);
        },
        to, s);
}
}  // namespace

Tween AnchorPosX(IAnchoredPositionProperty* p, float to, float s) { return AnchorAxis(p, 0, to, s); }
Tween AnchorPosY(IAnchoredPositionProperty* p, float to, float s) { return AnchorAxis(p, 1, to, s); }

Tween Float(float from, float to, float s, std::function<void(float)> onUpdate) {
    // The read function returns the fixed from value, so the start doesn't depend on outside
    // state. With no target, only the handle or KillAll() can end it early, and whatever onUpdate
    // captures must live that long.
    return Value<float>(
        nullptr, [from] { return from; },
        [f = std::move(onUpdate)](const float& v) {
            if (f) f(v);
        },
        to, s);
}

Tween DelayedCall(float delay, std::function<void()> callback) {
    auto core = std::make_shared<TimerTween>();
    // The wait is the duration, not the tween's delay, so Elapsed() counts it. Zero or a negative
    // value finishes on the first move: the callback then runs in a tween update, not inside this
    // call.
    core->duration = std::max(0.0f, delay);
    core->ease = Ease::Linear;
    // Takes the onComplete slot: calling OnComplete() on the handle replaces the callback,
    // Complete() runs it early and a plain Kill() cancels it.
    core->onComplete = std::move(callback);
    return Start(std::move(core), nullptr);
}

Sequence NewSequence() { return Sequence::Create(); }

}  // namespace engine::Tweens

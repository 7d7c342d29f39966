/*
 * Plays the clips of an AnimatorController on an object and its children. Update passes the frame
 * time to Advance, which moves the current state's clock, takes at most one transition and lets
 * Apply write the sampled values to the targets. The state is kept by name and looked up again
 * through Current at each use. OnEnable, Play and transitions all switch states through Enter,
 * which applies the new pose at once.
 */
#include "engine/fx/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tweenable.h"

namespace engine {

void Animator::SetTrigger(const std::string& name) { _triggers.insert(name); }
void Animator::ResetTrigger(const std::string& name) { _triggers.erase(name); }

const AnimatorState* Animator::Current() const { return controller ? controller->FindState(_state) : nullptr; }

float Animator::NormalizedTime() const {
    const AnimatorState* s = Current();
    float length = s && s->clip ? s->clip->Length() : 0;
    return length > 0 ? _time / length : 0;
}

void Animator::OnEnable() {
    _triggers.clear();
    _state.clear();
    if (controller)
        if (const AnimatorState* s = controller->DefaultState()) Enter(*s, 0);
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = controller ? controller->FindState(state) : nullptr;
    if (!s) {
        Log::Warning("Animator state not found: " + state, GetGameObject());
        return;
    }
    // On a 2 s clip, 0.25 starts at 0.5 s; without a clip the start is 0 whatever was asked.
    float length = s->clip ? s->clip->Length() : 0;
    Enter(*s, normalizedTime * length);
}

void Animator::Enter(const AnimatorState& state, float time) {
    _state = state.name;
    _time = time;
    Apply();
}

void Animator::Update() { Advance(Time::DeltaTime()); }

void Animator::Advance(float dt) {
    const AnimatorState* s = Current();
    if (!s) return;
    // The clock is not wrapped at the clip's end, so NormalizedTime counts loops: 3 s into a 2 s
    // clip is 1.5, and an exit time of 2 waits for two full loops.
    _time += dt * speed * s->speed;
    const float normalized = NormalizedTime();
    for (const AnimatorTransition& t : controller->transitions) {
        // A named source must be the current state; an empty one matches any state but the target,
        // which would otherwise keep restarting itself. List order is priority: the first
        // transition that passes every test wins.
        if (!t.from.empty() ? t.from != _state : t.to == _state) continue;
        if (t.trigger.empty() && !t.hasExitTime) continue;  // would fire every frame
        if (!t.trigger.empty() && !GetTrigger(t.trigger)) continue;
        if (t.hasExitTime && normalized < t.exitTime) continue;
        const AnimatorState* target = controller->FindState(t.to);
        if (!target) continue;
        // Cleared only when the transition is taken, so a trigger set before the exit time waits
        // for it.
        if (!t.trigger.empty()) _triggers.erase(t.trigger);
        Enter(*target, 0);
        return;
    }
    Apply();
}

void Animator::Apply() {
    const AnimatorState* s = Current();
    if (!s || !s->clip) return;
    const AnimationClip& clip = *s->clip;
    float length = clip.Length();
    float t = _time;
    // At 5 s, a looping 2 s clip is sampled at 1 s and a non-looping one holds its end at 2 s. A
    // length of 0 must skip this, as fmod by zero gives NaN.
    if (length > 0) t = clip.loop ? std::fmod(t, length) : std::min(t, length);
    for (const AnimationCurve& curve : clip.curves) {
        Transform* target = curve.path.empty() ? GetTransform() : GetTransform()->Find(curve.path);
        if (!target) continue;
        float v = curve.Evaluate(t);
        // Read afresh for each curve, so that separate X and Y curves on one target add up instead
        // of undoing each other.
        Vector3 p = target->LocalPosition(), sc = target->LocalScale();
        switch (curve.property) {
            case AnimatedProperty::PositionX:
                p.x = v;
                target->SetLocalPosition(p);
                break;
            case AnimatedProperty::PositionY:
                p.y = v;
                target->SetLocalPosition(p);
                break;
            case AnimatedProperty::PositionZ:
                p.z = v;
                target->SetLocalPosition(p);
                break;
            case AnimatedProperty::ScaleX:
                sc.x = v;
                target->SetLocalScale(sc);
                break;
            case AnimatedProperty::ScaleY:
                sc.y = v;
                target->SetLocalScale(sc);
                break;
            case AnimatedProperty::ScaleZ:
                sc.z = v;
                target->SetLocalScale(sc);
                break;
            // Sets the whole local rotation: x and y angles go to 0.
            case AnimatedProperty::RotationZ: target->SetLocalEulerAngles({0, 0, v}); break;
            case AnimatedProperty::Alpha:
                // The first component with either interface takes the value and ends the search;
                // one that has both is driven through its alpha.
                for (auto& c : target->GetGameObject()->Components()) {
                    if (auto* a = dynamic_cast<IAlphaProperty*>(c.get())) {
                        a->SetAlpha(v);
                        break;
                    }
                    if (auto* col = dynamic_cast<IColorProperty*>(c.get())) {
                        col->SetColor(col->GetColor().WithAlpha(v));
                        break;
                    }
                }
                break;
            case AnimatedProperty::Active:
                if (target != GetTransform()) target->GetGameObject()->SetActive(v >= 0.5f);
                break;
        }
    }
}

}  // namespace engine

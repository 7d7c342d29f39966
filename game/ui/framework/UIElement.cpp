/*
 * Moves one element through its in, idle and out phases around a stored rest pose. OnEnable fixes
 * that pose once, AnimateIn ends in the idle phase, and AnimateOut stops the idle loop before
 * leaving. ElementState is the signal the canvas waits on, so each path has to end in Idle or
 * Hidden.
 */
#include "game/ui/framework/UIElement.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/ui/framework/UIConditionalInitialTransform.h"

namespace BUI {

engine::IAnchoredPositionProperty* UIElement::Rect() {
    // A separate flag remembers a failed lookup too, so an object without a rect is not searched
    // again.
    if (!_rectFetched) {
        _rectTransform = GetGameObject()->GetComponent<engine::IAnchoredPositionProperty>();
        _rectFetched = true;
    }
    return _rectTransform;
}

void UIElement::OnEnable() {
    // Capturing again on a later activation could take a hidden or half-animated pose as the rest
    // pose.
    if (_initialTransformInitialized) return;
    engine::IAnchoredPositionProperty* rect = Rect();
    // The first component that fits the screen wins, and its pose is applied at once; without a
    // match the current pose is kept.
    for (UIConditionalInitialTransform* c : GetGameObject()->GetComponents<UIConditionalInitialTransform>()) {
        if (!c->MeetsTheRequirements()) continue;
        InitialAnchoredPosition = c->InitialAnchoredPosition;
        InitialScale = c->InitialScale;
        if (rect) rect->SetAnchoredPosition(InitialAnchoredPosition);
        GetTransform()->SetLocalScale(InitialScale);
        _initialTransformInitialized = true;
        return;
    }
    InitialAnchoredPosition = rect ? rect->GetAnchoredPosition() : engine::Vector2(0, 0);
    InitialScale = GetTransform()->LocalScale();
    _initialTransformInitialized = true;
}

void UIElement::OnDisable() {
    // Only the element's own routines; the in/out routines belong to the canvas.
    StopAllRoutines();
}

engine::Routine UIElement::AnimateIn() {
    if (EnableAnimationsIn) {
        ElementState = State::AnimatingIn;
        float t = AnimationsIn.Animate(Rect(), GetTransform(), InitialAnchoredPosition, InitialScale, true);
        co_await engine::Wait(t);
    }
    // This call also sets the state to Idle, so it is needed even when the idle animation is
    // switched off.
    StartIdleAnimation();
    co_await engine::NextFrame();
}

engine::Routine UIElement::AnimateOut() {
    // This must run before the state changes, because the rest pose is restored only while the
    // state is still Idle.
    StopIdleAnimation();
    if (EnableAnimationsOut) {
        ElementState = State::AnimatingOut;
        float t = AnimationsOut.Animate(Rect(), GetTransform(), InitialAnchoredPosition, InitialScale, false);
        co_await engine::Wait(t);
    }
    ElementState = State::Hidden;
    co_await engine::NextFrame();
}

void UIElement::StartIdleAnimation() {
    // The state is set ahead of the early return, which also keeps a second loop from starting
    // over a running one.
    ElementState = State::Idle;
    if (!GetGameObject()->ActiveInHierarchy() || !EnableIdleAnimation || _animatingIdle) return;
    _animatingIdle = true;
    engine::Transform* t = GetTransform();
    switch (IdleAnimation) {
        case IdleAnimationType::Pulsing:
            // Half the duration goes to each direction: 0.3 means 0.15 up to MaxScale and 0.15
            // back to the scale at the start.
            engine::Tweens::Scale(t, IdlePulsing.MaxScale, IdlePulsing.Duration * 0.5f)
                .SetEase(IdlePulsing.Ease)
                .SetLoops(-1, engine::LoopType::Yoyo);
            break;
        case IdleAnimationType::PunchScale: {
            float p = IdlePunchScale.Power;
            engine::Tweens::PunchScale(t, engine::Vector3(p, p, p), IdlePunchScale.Duration, 10, 1.0f)
                .SetEase(IdlePunchScale.Ease)
                .SetLoops(-1, engine::LoopType::Restart);
            break;
        }
        case IdleAnimationType::None: break;
    }
}

void UIElement::StopIdleAnimation() {
    // During an in or out animation nothing is killed or reset, so those tweens keep running.
    if (EnableIdleAnimation && ElementState == State::Idle) {
        StopAllRoutines();
        KillRectTweens();
        // Killed tweens leave the element wherever they had brought it, so the pose is put back by
        // hand.
        if (engine::IAnchoredPositionProperty* rect = Rect()) rect->SetAnchoredPosition(InitialAnchoredPosition);
        GetTransform()->SetLocalScale(InitialScale);
    }
    // Cleared in every state, so that the next StartIdleAnimation can begin a loop.
    _animatingIdle = false;
}

void UIElement::KillRectTweens() {
    engine::Transform* t = GetTransform();
    engine::Tween::Kill(t, false);
    if (engine::IAnchoredPositionProperty* rect = Rect()) {
        // The rect may be the transform itself under another interface; comparing them as engine
        // objects avoids killing the same target twice.
        const engine::Object* o = dynamic_cast<const engine::Object*>(rect);
        if (o && o != t) engine::Tween::Kill(o, false);
    }
}

}  // namespace BUI

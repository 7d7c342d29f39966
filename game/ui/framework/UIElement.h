#pragma once
// A piece of a canvas that animates in when the canvas is shown, may run a looping idle
// animation while it is up, and animates out when the canvas is hidden. All animations
// return to the rest pose captured the first time the element becomes active.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Tweenable.h"
#include "game/ui/framework/AnimationsSet.h"

namespace BUI {

class UIMasterCanvas;

class UIElement : public engine::Behaviour {
public:
    enum class State : int32_t { Unknown = 0, Idle = 1, Hidden = 2, AnimatingIn = 3, AnimatingOut = 4 };
    enum class IdleAnimationType : int32_t { None = 0, PunchScale = 1, Pulsing = 2 };

    struct IdleAnimationInfo {
        float Duration = 0.3f;
        engine::Ease Ease = engine::Ease::InOutQuad;
    };
    struct IdlePunchScaleInfo : IdleAnimationInfo {
        float Power = 0.25f;
    };
    struct IdlePulsingInfo : IdleAnimationInfo {
        float MinScale = 0.9f;
        float MaxScale = 1.1f;
        float TimeOffset = 0.0f;
        float SpeedComponent = 1.25f;
    };

    UIMasterCanvas* MasterCanvas = nullptr;
    State ElementState = State::Unknown;
    engine::Vector2 InitialAnchoredPosition{0, 0};
    engine::Vector3 InitialScale{1, 1, 1};

    bool EnableAnimationsIn = false;
    AnimationsSet AnimationsIn;
    bool EnableAnimationsOut = false;
    AnimationsSet AnimationsOut;

    bool EnableIdleAnimation = false;
    IdleAnimationType IdleAnimation = IdleAnimationType::None;
    IdlePunchScaleInfo IdlePunchScale;
    IdlePulsingInfo IdlePulsing;

    // The element's layout rect (its anchored position); nullptr when the object has none.
    engine::IAnchoredPositionProperty* Rect();

    engine::Routine AnimateIn();
    engine::Routine AnimateOut();
    void StartIdleAnimation();
    void StopIdleAnimation();

    bool IsAnimatingIdle() const { return _animatingIdle; }
    bool InitialTransformInitialized() const { return _initialTransformInitialized; }

protected:
    // Captures the rest pose on the first activation.
    void OnEnable() override;
    void OnDisable() override;
    // Kills every tween on the rect and the transform, without completing them.
    void KillRectTweens();

private:
    engine::IAnchoredPositionProperty* _rectTransform = nullptr;
    bool _rectFetched = false;
    bool _initialTransformInitialized = false;
    bool _animatingIdle = false;
};

}  // namespace BUI

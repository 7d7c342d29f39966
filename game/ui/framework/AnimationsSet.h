#pragma once
// The in/out animation records of an element: a slide by an offset and a scale from a
// hidden scale, each with its own duration, delay and ease.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweenable.h"
#include "engine/tween/Ease.h"

namespace BUI {

struct BaseAnimationInOut {
    bool Enabled = false;
    float Duration = 0.5f;
    float Delay = 0.0f;
    engine::Ease Easing = engine::Ease::InOutQuad;
};

struct AnimationInOutSlide : BaseAnimationInOut {
    engine::Vector2 HiddenElementOffset{0, 0};
};

struct AnimationInOutScale : BaseAnimationInOut {
    engine::Vector3 HiddenScale{0, 0, 0};
};

struct AnimationsSet {
    AnimationInOutSlide BaseAnimationSlide;
    AnimationInOutScale BaseAnimationScale;

    // Puts the start pose at once and starts the tweens; returns how long the element
    // waits for them. The wait is the sum of both records' duration and delay even
    // though the tweens run side by side: screens are tuned to that pacing.
    float Animate(engine::IAnchoredPositionProperty* rect, engine::Transform* transform,
                  const engine::Vector2& initialAnchoredPosition, const engine::Vector3& initialScale,
                  bool animateIn) const;
};

}  // namespace BUI

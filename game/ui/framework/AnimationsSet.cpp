/*
 * Starts the enabled slide and scale tweens of one element and reports how long to wait for them.
 * Showing runs from the hidden pose to the given rest pose, and hiding runs the other way.
 */
#include "game/ui/framework/AnimationsSet.h"

#include "engine/tween/Tweens.h"

namespace BUI {

float AnimationsSet::Animate(engine::IAnchoredPositionProperty* rect, engine::Transform* transform,
                             const engine::Vector2& p0, const engine::Vector3& s0, bool animateIn) const {
    float total = 0.0f;
    const AnimationInOutSlide& slide = BaseAnimationSlide;
    if (slide.Enabled) {
        engine::Vector2 hidden = p0 + slide.HiddenElementOffset;
        if (rect) {
            // The start pose is set outside the tween, so it already holds during the tween's
            // delay.
            rect->SetAnchoredPosition(animateIn ? hidden : p0);
            engine::Tweens::AnchorPos(rect, animateIn ? p0 : hidden, slide.Duration)
                .SetEase(slide.Easing)
                .SetDelay(slide.Delay);
        }
        total += slide.Duration + slide.Delay;
    }
    const AnimationInOutScale& scale = BaseAnimationScale;
    if (scale.Enabled) {
        if (transform) {
            transform->SetLocalScale(animateIn ? scale.HiddenScale : s0);
            engine::Tweens::Scale(transform, animateIn ? s0 : scale.HiddenScale, scale.Duration)
                .SetEase(scale.Easing)
                .SetDelay(scale.Delay);
        }
        // A slide of 0.5 after 0.1 and a scale of 0.3 without delay return 0.9. Time is added even
        // when the target pointer is null.
        total += scale.Duration + scale.Delay;
    }
    return total;
}

}  // namespace BUI

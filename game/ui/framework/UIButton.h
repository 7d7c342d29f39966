#pragma once
// The framework's button: an element wrapping the engine button so that every press
// gets the same feedback: a global input block, a click sound, a light haptic tap when
// vibration is on, and an optional squeeze after which the bound action runs.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "game/ui/framework/UIElement.h"

namespace BUI {

class UIButton : public UIElement {
public:
    enum class OnClickAnimationType : int32_t { None = 0, Scale = 1 };
    struct BaseOnClickAnimation {
        float Duration = 0.3f;  // the whole squeeze, down and up
        engine::Ease Easing = engine::Ease::InOutQuad;
    };
    struct OnClickAnimationScaleInfo : BaseOnClickAnimation {
        float ScaleMultiplier = 0.8f;
    };

    // Input stays blocked this many squeeze durations after a press.
    static constexpr float BLOCK_DURATION_FACTOR = 2.5f;

    engine::Event<> OnClick;
    std::shared_ptr<engine::AudioClip> OnClickAudioClip;
    OnClickAnimationType OnClickAnimation = OnClickAnimationType::None;
    OnClickAnimationScaleInfo OnClickAnimationScale;

    engine::ui::Button* GetButton() const { return _button; }
    void HandleButtonClick();
    void OnClickBehaviour();

protected:
    void OnEnable() override;

private:
    engine::ui::Button* _button = nullptr;
};

}  // namespace BUI

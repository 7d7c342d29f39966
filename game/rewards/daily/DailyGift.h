#pragma once
// The daily gift's animation: the row of plain cans shrinks away, the box slides in,
// punches, opens, and the prize can grows with a wobble; input stays blocked throughout
// and the popups close at the end.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Game::Rewards {

class DailyGift : public engine::Behaviour {
public:
    // Scene references.
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::Ref<engine::ui::RectTransform> _topPartRectTransform;
    engine::Ref<engine::ui::RectTransform> _botPartRectTransform;
    engine::Ref<engine::ui::RectTransform> _defaultSprays;
    engine::Ref<engine::ui::RectTransform> _sprayRectTransform;
    engine::Ref<engine::ui::Image> _patternImage;
    engine::Ref<engine::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> _punchClip, _openClip, _sprayClip;

    // Fixed timings of the animation.
    static constexpr float _showGiftDuration = 0.5f;
    static constexpr float _punchGiftDuration = 0.4f;
    static constexpr float _openGiftDuration = 0.75f;
    static constexpr float _showSprayDuration = 0.75f;
    // How long the whole animation keeps the UI blocked.
    static constexpr float BLOCK_DURATION =
        _showSprayDuration + ((_showGiftDuration + 0.25f + _punchGiftDuration + 0.15f + _openGiftDuration) - 0.35f) +
        3.0f;

    void SetSprayPattern(std::shared_ptr<engine::render::Sprite> pattern);
    void Show();
    void ShowGift();
    void PunchGift(float strengh);
    void OpenGift();
    void ShowSpray();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume);

    bool IsAnimating() const { return static_cast<bool>(_animation); }

protected:
    void OnEnable() override;

private:
    engine::Routine ShowAnimation();
    engine::RoutineHandle _animation;
};

}  // namespace Game::Rewards

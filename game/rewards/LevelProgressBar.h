#pragma once
// The gift bar of the Success screen: fills by a share per finished level and shows the
// gift when it reaches 100 %.
#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Rewards {

class Gift;

class LevelProgressBar : public engine::Behaviour {
public:
    // Scene data.
    engine::ui::Image* _fill = nullptr;
    Gift* _gift = nullptr;
    engine::AudioSource* _fillBarAudioSource = nullptr;
    engine::ui::Text* _percentFillAmount = nullptr;  // may be absent

    static constexpr float FILL_DURATION = 0.5f;

    Gift* GetGift() const { return _gift; }
    void ForceValue(float value);
    // Full bar: the gift takes over (onComplete is not called); otherwise the gift's
    // background goes off and onComplete runs once the fill has ended.
    void Show(float startFill, float targetFill, std::shared_ptr<engine::render::Sprite> pattern,
              const std::function<void()>& onComplete);
    void Animate(float startF, float endF, std::function<void()> onComplete, std::function<void()> onFullFill);

private:
    engine::Routine AnimateFill(float duration, float startF, float endF, std::function<void()> onComplete,
                                std::function<void()> onFullFill);
    void WritePercent(float amount);
};

}  // namespace Game::Rewards

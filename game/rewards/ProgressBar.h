#pragma once
// The stage bar of the Gameplay screen: how much of the current stage is painted and
// which stage of how many is under way.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Rewards {

class ProgressBar : public engine::Behaviour {
public:
    // Scene data.
    engine::ui::Image* _fill = nullptr;
    engine::ui::Image* _bottomShadowFill = nullptr;
    engine::ui::Text* _stageText = nullptr;

    static constexpr float FILL_DURATION = 0.2f;

    float Fill() const;
    // Tweens both images to the value (0.2 s); a running fill is replaced.
    void SetFill(float value);
    void UpdateFill(float value);
    void ForceValue(float value);
    // Fills to 1, punches the bar, then calls onComplete.
    void FullFill(const std::function<void()>& onComplete);
    void SetStageText(int stageNumber, int totalStages);
    void SetColor(const engine::Color& color);

private:
    void KillFills();
};

}  // namespace Game::Rewards

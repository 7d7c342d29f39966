/*
 * Animates the gift bar and decides what follows the fill. Show picks the callbacks from the
 * target, Animate restarts the routine, and AnimateFill writes image and text each frame before
 * calling back. A full bar leads to Gift::ShowGift, a partial one to the caller's onComplete.
 */
#include "game/rewards/LevelProgressBar.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/rewards/Gift.h"

namespace Game::Rewards {

void LevelProgressBar::WritePercent(float amount) {
    // The cast truncates: 0.456 reads 45%.
    if (_percentFillAmount) _percentFillAmount->SetText(std::to_string(static_cast<int>(amount * 100.0f)) + "%");
}

void LevelProgressBar::ForceValue(float value) {
    if (_fill) _fill->SetFillAmount(std::clamp(value, 0.0f, 1.0f));
    WritePercent(value);  // the text is not clamped: 1.2 reads 120%
}

void LevelProgressBar::Show(float startFill, float targetFill, std::shared_ptr<engine::render::Sprite> pattern,
                            const std::function<void()>& onComplete) {
    if (_gift) _gift->SetBackgroundActive(true);
    if (_fillBarAudioSource) _fillBarAudioSource->Play();
    Gift* gift = _gift;
    // A target above 1 is cut to 1, so 1.2 fills the bar exactly and still counts as full.
    if (targetFill >= 1.0f) {
        Animate(startFill, 1.0f, nullptr, [gift, pattern] {
            if (engine::IsAlive(gift)) gift->ShowGift(pattern);
        });
    } else {
        Animate(
            startFill, targetFill,
            [gift, onComplete] {
                if (engine::IsAlive(gift)) gift->SetBackgroundActive(false);
                if (onComplete) onComplete();
            },
            nullptr);
    }
}

void LevelProgressBar::Animate(float startF, float endF, std::function<void()> onComplete,
                               std::function<void()> onFullFill) {
    // Stops a fill still running, or two routines would write the bar in turn.
    StopAllRoutines();
    StartRoutine(AnimateFill(FILL_DURATION, startF, endF, std::move(onComplete), std::move(onFullFill)));
}

engine::Routine LevelProgressBar::AnimateFill(float duration, float startF, float endF,
                                              std::function<void()> onComplete, std::function<void()> onFullFill) {
    float t = 0.0f;
    // The loop ends only once t has passed 1, and the clamp makes that last pass write endF. With
    // 0.3 s frames and a 0.5 s duration, t goes 0.6, then 1.2, which clamps to 1.
    while (t <= 1.0f) {
        t += engine::Time::DeltaTime() / duration;
        float amount = startF + (endF - startF) * std::clamp(t, 0.0f, 1.0f);
        if (_fill) _fill->SetFillAmount(amount);
        WritePercent(amount);
        co_await engine::NextFrame();
    }
    if (_percentFillAmount)
        engine::Tweens::PunchScale(_percentFillAmount->GetTransform(), {0.25f, 0.25f, 0.25f}, 0.3f, 2, 1.0f);
    if (onComplete) onComplete();
    if (endF >= 1.0f && onFullFill) onFullFill();
}

}  // namespace Game::Rewards

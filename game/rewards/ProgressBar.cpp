/*
 * Moves the stage bar by short tweens or by direct writes. SetFill and FullFill clear running
 * tweens through KillFills, then tween the main image and its shadow together. ForceValue writes
 * both images at once, while UpdateFill writes the main one alone.
 */
#include "game/rewards/ProgressBar.h"

#include <string>

#include "engine/tween/Tweens.h"

namespace Game::Rewards {

using engine::Ease;
using engine::Tween;
namespace Tweens = engine::Tweens;

// A missing image reads as an empty bar.
float ProgressBar::Fill() const { return _fill ? _fill->GetFillAmount() : 0.0f; }

void ProgressBar::KillFills() {
    if (_fill) Tween::Kill(_fill);
    if (_bottomShadowFill) Tween::Kill(_bottomShadowFill);
}

void ProgressBar::SetFill(float value) {
    KillFills();
    if (_fill) Tweens::FillAmount(_fill, value, FILL_DURATION).SetEase(Ease::InOutQuad);
    if (_bottomShadowFill) Tweens::FillAmount(_bottomShadowFill, value, FILL_DURATION).SetEase(Ease::InOutQuad);
}

void ProgressBar::UpdateFill(float value) {
    if (_fill) _fill->SetFillAmount(value);
}

void ProgressBar::ForceValue(float value) {
    if (_fill) _fill->SetFillAmount(value);
    if (_bottomShadowFill) _bottomShadowFill->SetFillAmount(value);
}

void ProgressBar::FullFill(const std::function<void()>& onComplete) {
    KillFills();
    if (_bottomShadowFill) Tweens::FillAmount(_bottomShadowFill, 1.0f, FILL_DURATION).SetEase(Ease::InOutQuad);
    // The callback hangs on the main image's tween, so without that image it has to be called
    // directly.
    if (!_fill) {
        if (onComplete) onComplete();
        return;
    }
    engine::Transform* self = GetTransform();
    // The callback is copied, since the tween finishes after this call has returned.
    Tweens::FillAmount(_fill, 1.0f, FILL_DURATION).SetEase(Ease::InOutQuad).OnComplete([self, onComplete] {
        Tweens::PunchScale(self, {0.25f, 0.25f, 0.25f}, 0.3f, 2, 1.0f);
        if (onComplete) onComplete();
    });
}

void ProgressBar::SetStageText(int stageNumber, int totalStages) {
    if (!_stageText) return;
    // Numbers are shown as given: 2 and 5 read 2/5.
    _stageText->SetText(std::to_string(stageNumber) + "/" + std::to_string(totalStages));
    Tweens::PunchScale(_stageText->GetTransform(), {0.25f, 0.25f, 0.25f}, 0.3f, 2, 1.0f);
}

void ProgressBar::SetColor(const engine::Color& color) {
    if (_fill) _fill->SetColor(color);
}

}  // namespace Game::Rewards

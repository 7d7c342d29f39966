/*
 * Plays the daily gift popup as a timed coroutine. OnEnable places the parts at their starting
 * positions, and Show starts ShowAnimation, which calls the steps in order: slide in, punch, open,
 * show the spray. Each step only starts its tweens and returns, so the waits between them set the
 * pace.
 */
#include "game/rewards/daily/DailyGift.h"

#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEngine.h"
#include "game/ui/screens/UIController.h"

namespace Game::Rewards {

using engine::Tween;
namespace Tweens = engine::Tweens;

void DailyGift::OnEnable() {
    if (auto* cans = _defaultSprays.Get()) cans->SetLocalScale({1, 1, 0});
    if (auto* box = _rectTransform.Get()) {
        // Far to the right, from where ShowGift slides the box to 0.
        box->SetAnchoredPosition({2500, 0});
        box->SetLocalScale({1, 1, 0});
    }
    if (auto* spray = _sprayRectTransform.Get()) {
        spray->SetAnchoredPosition({0, 0});
        spray->SetLocalScale({0, 0, 0});
    }
}

void DailyGift::SetSprayPattern(std::shared_ptr<engine::render::Sprite> pattern) {
    if (auto* image = _patternImage.Get()) image->SetSprite(std::move(pattern));
}

void DailyGift::Show() {
    StopAllRoutines();
    _animation = StartRoutine(ShowAnimation());
}

void DailyGift::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (auto* source = _audioSource.Get(); source && clip) source->PlayOneShot(clip, volume);
}

void DailyGift::ShowGift() {
    auto* box = _rectTransform.Get();
    auto* cans = _defaultSprays.Get();
    if (box) Tween::Kill(box);
    if (cans) {
        Tween::Kill(cans->GetTransform());
        // The cans are gone halfway through the slide, before the box arrives.
        Tweens::Scale(cans->GetTransform(), 0.0f, _showGiftDuration * 0.5f);
    }
    if (box) Tweens::AnchorPosX(box, 0.0f, _showGiftDuration);
}

void DailyGift::PunchGift(float strengh) {
    auto* box = _rectTransform.Get();
    if (!box) return;
    // Position tweens run on the rect and scale tweens on its transform, so each needs its own
    // Kill.
    Tween::Kill(box);
    Tween::Kill(box->GetTransform());
    Tweens::PunchScale(box->GetTransform(), {strengh, strengh, strengh}, _punchGiftDuration, 4, 0.5f);
    PlaySound(_punchClip, 1.0f);
}

void DailyGift::OpenGift() {
    auto open = [](engine::ui::RectTransform* part, float by) {
        if (!part) return;
        Tween::Kill(part);
        Tween::Kill(part->GetTransform());
        engine::Transform* t = part->GetTransform();
        // A part moves for 66% of the duration and then shrinks for 33%, so both fit within
        // _openGiftDuration.
        Tweens::AnchorPosY(part, part->AnchoredPosition().y + by, _openGiftDuration * 0.66f).OnComplete([t] {
            Tweens::Scale(t, 0.0f, _openGiftDuration * 0.33f);
        });
    };
    open(_topPartRectTransform.Get(), 50.0f);
    open(_botPartRectTransform.Get(), -150.0f);
    PlaySound(_openClip, 1.0f);
}

void DailyGift::ShowSpray() {
    auto* spray = _sprayRectTransform.Get();
    if (!spray) return;
    Tween::Kill(spray);
    Tween::Kill(spray->GetTransform());
    // The spray reaches full size at two thirds of the wobble, which runs on for the whole
    // duration.
    Tweens::Scale(spray->GetTransform(), 1.0f, _showSprayDuration * 0.66f);
    Tweens::PunchRotation(spray->GetTransform(), {0, 0, 50}, _showSprayDuration, 10, 1.0f);
    PlaySound(_sprayClip, 1.0f);
}

engine::Routine DailyGift::ShowAnimation() {
    if (auto* ui = Game::UI::UIController::Current()) ui->BlockUIInput(BLOCK_DURATION);
    ShowGift();
    co_await engine::Wait(_showGiftDuration + 0.25f);
    PunchGift(0.1f);
    co_await engine::Wait(_punchGiftDuration + 0.15f);
    OpenGift();
    // Waiting 0.35 s less than the opening lets the spray appear while the halves are still going
    // away.
    co_await engine::Wait(_openGiftDuration - 0.35f);
    ShowSpray();
    co_await engine::Wait(_showSprayDuration + 3.0f);
    // Looked up again, since the controller found at the start may have changed during the waits.
    if (auto* ui = Game::UI::UIController::Current()) ui->HidePopups();
    Game::Core::GameEngine::Instance()->ShowCrossPromo();
}

}  // namespace Game::Rewards

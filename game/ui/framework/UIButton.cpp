/*
 * Handles a press from the engine button through to the bound action. A press is dropped while
 * input is blocked; otherwise it blocks input, gives sound and haptic feedback, and then either
 * invokes OnClick at once or squeezes the element first. The squeeze suspends the idle animation,
 * and OnClickBehaviour resumes it.
 */
#include "game/ui/framework/UIButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/Haptics.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/UIController.h"

namespace BUI {

void UIButton::OnEnable() {
    UIElement::OnEnable();
    // Enabling again must not subscribe a second time, or one press would be handled twice.
    if (_button) return;
    _button = GetGameObject()->GetComponent<engine::ui::Button>();
    if (_button) _button->onClick.Add([this] { HandleButtonClick(); });
}

void UIButton::HandleButtonClick() {
    Game::UI::UIController* ui = Game::UI::UIController::Current();
    if (ui && ui->GetBlockUIInput()) return;
    // The block outlasts the squeeze: with the default 0.3 it is 0.75. Without an animation it is
    // lifted again right after OnClick.
    if (ui) ui->BlockUIInput(OnClickAnimationScale.Duration * BLOCK_DURATION_FACTOR);
    if (OnClickAudioClip) {
        if (MasterCanvas)
            MasterCanvas->PlayAudioClip(OnClickAudioClip);
        else
            engine::Log::Error("Master Canvas is not assigned on UI Element: " + GetGameObject()->name,
                               GetGameObject());
    }
    // The same flag the audio system's vibration switch reads and writes.
    if (PrefsManager::Vibrations::Get_VibrationsEnabled()) Haptics::LightImpact();
    if (OnClickAnimation == OnClickAnimationType::None) {
        OnClick.Invoke();
        if (ui) ui->BlockUIInput(false);
        return;
    }
    StopIdleAnimation();
    if (OnClickAnimation == OnClickAnimationType::Scale) {
        // Running tweens must stop before the scale is read, since that scale is what the squeeze
        // returns to. By default it shrinks to 0.8 of it in 0.15 and grows back in 0.15.
        KillRectTweens();
        engine::Transform* t = GetTransform();
        engine::Vector3 s = t->LocalScale();
        float half = OnClickAnimationScale.Duration * 0.5f;
        engine::Ease ease = OnClickAnimationScale.Easing;
        engine::Tweens::Scale(t, s * OnClickAnimationScale.ScaleMultiplier, half)
            .SetEase(ease)
            .OnComplete([this, t, s, half, ease] {
                engine::Tweens::Scale(t, s, half).SetEase(ease).OnComplete([this] { OnClickBehaviour(); });
            });
    }
}

// The idle restart comes first because it sets the state to Idle; after OnClick it could overwrite
// the state of a hide that the action began.
void UIButton::OnClickBehaviour() {
    StartIdleAnimation();
    OnClick.Invoke();
}

}  // namespace BUI

/*
 * Drives one button of the strip as a small state machine. Set stores the state and derives from
 * it whether the button can be pressed and which frames show; HandleButton reads it back to decide
 * what a press means. Picking and unpicking are announced through two events that the popup fills
 * in, and the advert state starts a routine that saves the unlock once the video is completed.
 */
#include "game/rewards/strip/ExtraColorButton.h"

#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEngine.h"
#include "game/core/GameEngineConstants.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/strip/ExtraColorPopup.h"
#include "game/rewards/strip/RewardedVideoRequest.h"

namespace Game::Rewards {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
    if (go) go->SetActive(value);
}
}  // namespace

void ExtraColorButton::HandleButton() {
    switch (ButtonState) {
        case State::Unlocked:
            // The event must come before Choose: the popup's handler returns any picked button to
            // Unlocked, and would undo this pick if it ran afterwards.
            OnChooseExtraColor.Invoke();
            Choose();
            break;
        case State::Choosed:
            OnUnchooseExtraColor.Invoke();
            // The popup's handler may already have unlocked this button; setting the same state
            // again does no harm and covers a button without handlers.
            Unlock();
            break;
        case State::WatchADToUnlock:
            // Ends a wait left from an earlier press, so one press does not leave two routines
            // running on this button.
            StopAllRoutines();
            StartRoutine(WatchADToUnlock());
            break;
        case State::Locked: break;
    }
}

void ExtraColorButton::SetPattern(std::shared_ptr<engine::render::Sprite> pattern) {
    if (_pattern) _pattern->SetSprite(std::move(pattern));
}

void ExtraColorButton::ClearAction() {
    OnChooseExtraColor.Reset([] {});
    OnUnchooseExtraColor.Clear();
}

void ExtraColorButton::SetButton(bool buttonInteractable, bool chooseFrame, bool lockedFrame) {
    SetInteractable(buttonInteractable);
    SetActive(_chooseFrame, chooseFrame);
    SetActive(_lockedFrame, lockedFrame);
}

void ExtraColorButton::SetAdFrame(bool value) {
    SetActive(_adFrame, value);
    SetActive(_adShadow, value);
    if (_adIcon) {
        _adIcon->GetGameObject()->SetActive(value);
        if (value) {
            // The icon starts at alpha 0.7, fades to 1 in 0.5 s and back in another 0.5 s, without
            // end.
            _adIcon->SetColor({1, 1, 1, AD_ICON_MIN_ALPHA});
            // Ends a pulse left from an earlier call; otherwise two endless fades would work on
            // the same icon.
            if (auto* tweens = engine::TweenManager::Existing()) tweens->Kill(_adIcon.Get(), false);
            engine::Tweens::Fade(static_cast<engine::IColorProperty*>(_adIcon.Get()), 1.0f, AD_ICON_PULSE)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
        }
    }
}

void ExtraColorButton::SetInteractable(bool value) {
    if (_btn) _btn->SetInteractable(value);
}

void ExtraColorButton::Lock() { Set(State::Locked); }
void ExtraColorButton::Unlock() { Set(State::Unlocked); }
void ExtraColorButton::Choose() { Set(State::Choosed); }
void ExtraColorButton::SetToWatchAD() { Set(State::WatchADToUnlock); }

// The state is set along with its whole look, so no frame is left over from the state before.
// Other code relies on ButtonState: the popup uses it to find the picked button and those it may
// make pressable again.
void ExtraColorButton::Set(State state) {
    ButtonState = state;
    switch (state) {
        case State::Locked:
            SetButton(false, false, true);
            SetAdFrame(false);
            break;
        case State::Unlocked:
            SetButton(true, false, false);
            SetAdFrame(false);
            break;
        case State::Choosed:
            SetButton(true, true, false);
            SetAdFrame(false);
            break;
        case State::WatchADToUnlock:
            SetButton(true, false, false);
            SetAdFrame(true);
            break;
    }
}

engine::Routine ExtraColorButton::WatchADToUnlock() {
    // Shared with the request, which writes the result into it; the routine reads it after the
    // wait.
    auto outcome = std::make_shared<RewardedVideoRequest::Outcome>();
    engine::Routine watch = RewardedVideoRequest::Watch(
        Game::Core::GameEngineConstants::UnlockSkinOnGameplay_EventIndex, outcome);
    co_await watch;
    if (!outcome->Completed) co_return;  // closed early or failed: the offer stays
    ExtraColorType type = Manager ? Manager->Type : ExtraColorType::Null;
    PrefsManager::ExtraColor::Set_ExtraColorPatternStatus(type, Index, ExtraColorPatternStatus::Unlocked);
    // The pattern becomes available but is not picked; that takes another press.
    Unlock();
    // Prepare reads this flag and, while it is set, does not offer an advert on the last button.
    if (Game::Core::GameData* data = Game::Core::GameEngine::GameData()) data->UnlockedExtraColorOnStage = true;
}

}  // namespace Game::Rewards

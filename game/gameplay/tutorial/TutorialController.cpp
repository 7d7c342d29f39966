/*
 * Switches the two tutorial hints on and off. The hand is scaled by a tween and goes inactive only
 * once it has shrunk, while the peel hint switches at once. The public flags hold the last
 * requested state, so they can run ahead of what is on screen.
 */
#include "game/gameplay/tutorial/TutorialController.h"

#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace Game::Gameplay::Tutorial {

void TutorialController::Awake() {
    if (_firstLevelTutorialGO) _firstLevelTutorialGO->SetActive(false);
    if (_peelTutorialGO) _peelTutorialGO->SetActive(false);
}

void TutorialController::SetFirstLevelTutorialActive(bool value, bool lastStage) {
    FirstLevelTutorialActive = value;
    engine::GameObject* hand = _firstLevelTutorialGO.Get();
    if (value && hand) {
        // Set to zero before activation, so the hand grows from nothing and doesn't appear at full
        // size first.
        hand->GetTransform()->SetLocalScale({0, 0, 0});
        hand->SetActive(true);
        // The trigger is set after activation: enabling the animator starts it over.
        if (engine::Animator* a = _firstLevelTutorialAnimator.Get()) {
            if (lastStage) {
                a->SetTrigger(LAST_STAGE_TRIGGER);
            } else {
                // A trigger set earlier but not yet used up would otherwise still start the
                // last-stage variant.
                a->ResetTrigger(LAST_STAGE_TRIGGER);
                // A hand still showing the last-stage variant goes back to the normal one.
                const engine::AnimatorState* normal = a->controller ? a->controller->DefaultState() : nullptr;
                if (normal && !a->IsInState(normal->name)) a->Play(normal->name);
            }
        }
    }
    ScaleHand(value);
}

void TutorialController::SetFirstLevelTutorialActive(bool value) {
    FirstLevelTutorialActive = value;
    engine::GameObject* hand = _firstLevelTutorialGO.Get();
    if (value && hand) {
        hand->GetTransform()->SetLocalScale({0, 0, 0});
        hand->SetActive(true);
    }
    ScaleHand(value);
}

// Growing starts from the current scale, which the callers have set to zero; shrinking sets its
// own start.
void TutorialController::ScaleHand(bool value) {
    engine::GameObject* hand = _firstLevelTutorialGO.Get();
    if (!hand) return;
    engine::Transform* t = hand->GetTransform();
    if (value) {
        engine::Tween::Kill(t);
        engine::Tweens::Scale(t, 1.0f, HAND_SCALE_DURATION);
        return;
    }
    // Hiding always starts from full size, also for a hand that is hidden already.
    t->SetLocalScale({1, 1, 1});
    // One tween at a time may drive this scale, so a running one ends before the next starts.
    engine::Tween::Kill(t);
    // The hand can be destroyed during the 0.2 seconds, so the callback looks it up again through
    // the reference.
    engine::Ref<engine::GameObject> ref(hand);
    engine::Tweens::Scale(t, 0.0f, HAND_SCALE_DURATION).OnComplete([ref, value] {
        if (engine::GameObject* g = ref.Get()) g->SetActive(value);
    });
}

void TutorialController::SetPeelTutorialActive(bool value) {
    PeelTutorialActive = value;
    if (_peelTutorialGO) _peelTutorialGO->SetActive(value);
}

}  // namespace Game::Gameplay::Tutorial

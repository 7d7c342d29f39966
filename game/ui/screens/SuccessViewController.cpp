/*
 * Hides the next-level button at once and brings it back gradually. Both directions work on the
 * canvas group if there is one, else on the image, and pressing is restored only by the fade's
 * completion callback.
 */
#include "game/ui/screens/SuccessViewController.h"

#include "engine/tween/Tweens.h"
#include "game/ui/screens/LevelText.h"

namespace Game::UI {

void SuccessViewController::UpdateLevelText(int levelIndex) {
    if (_levelText) _levelText->SetText(LevelText(levelIndex));
}

void SuccessViewController::HideNextLevelButton() {
    if (_nextLevelButton) _nextLevelButton->SetInteractable(false);
    if (_shareButton) _shareButton->SetInteractable(false);
    if (_nextLevelButtonGroup) {
        // A fade still waiting or running would raise the alpha again after this reset, so it is
        // killed first.
        engine::Tween::Kill(_nextLevelButtonGroup);
        _nextLevelButtonGroup->SetAlpha(0.0f);
    } else if (_nextLevelButtonImage) {
        engine::Tween::Kill(_nextLevelButtonImage);
        _nextLevelButtonImage->SetColor(engine::Color(1, 1, 1, 0));
    }
}

void SuccessViewController::ShowNextLevelButton() {
    if (!_nextLevelButtonGroup && !_nextLevelButtonImage) return;
    // The callback runs after the delay and the fade, 1.2 + 0.3 = 1.5 in all. The buttons may be
    // destroyed by then, so it holds references that it can test.
    engine::Ref<engine::ui::Button> button(_nextLevelButton), share(_shareButton);
    engine::Tween fade;
    if (_nextLevelButtonGroup) {
        engine::Tween::Kill(_nextLevelButtonGroup);
        fade = engine::Tweens::Fade(static_cast<engine::IAlphaProperty*>(_nextLevelButtonGroup), 1.0f,
                                    NEXT_BUTTON_FADE);
    } else {
        engine::Tween::Kill(_nextLevelButtonImage);
        fade = engine::Tweens::Fade(_nextLevelButtonImage, 1.0f, NEXT_BUTTON_FADE);
    }
    fade.SetDelay(NEXT_BUTTON_DELAY).OnComplete([button, share] {
        if (button) button->SetInteractable(true);
        if (share) share->SetInteractable(true);
    });
}

}  // namespace Game::UI

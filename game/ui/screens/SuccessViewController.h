#pragma once
// The Success screen: level caption, gift bar, multiple-fill button and the next-level
// button, which fades in a moment after the result and is pressable only after that. The
// share button follows the next-level button: sharing stops the state's routines, so a
// press while the result still plays would leave the screen without a way on.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/rewards/MultipleFillBarButton.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::UI {

class SuccessViewController : public ViewControllerBase {
public:
    // Scene data.
    Game::Rewards::LevelProgressBar* _levelProgressBar = nullptr;
    engine::ui::Text* _levelText = nullptr;
    Game::Rewards::MultipleFillBarButton* _multipleFillBarButton = nullptr;
    engine::ui::Button* _nextLevelButton = nullptr;
    engine::ui::Image* _nextLevelButtonImage = nullptr;
    // Fades the whole button, label included; without it only the image fades and the
    // label would show on its own while the button is hidden.
    engine::ui::CanvasGroup* _nextLevelButtonGroup = nullptr;
    engine::ui::Button* _shareButton = nullptr;

    static constexpr float NEXT_BUTTON_DELAY = 1.2f;
    static constexpr float NEXT_BUTTON_FADE = 0.3f;

    Game::Rewards::LevelProgressBar* LevelProgressBar() const { return _levelProgressBar; }
    Game::Rewards::MultipleFillBarButton* MultipleFillBarButton() const { return _multipleFillBarButton; }
    void UpdateLevelText(int levelIndex);
    void HideNextLevelButton();
    void ShowNextLevelButton();
};

}  // namespace Game::UI

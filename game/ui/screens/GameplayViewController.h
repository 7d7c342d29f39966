#pragma once
// The Gameplay screen: the level caption and the stage bar.
#include "engine/ui/Text.h"
#include "game/rewards/ProgressBar.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::UI {

class GameplayViewController : public ViewControllerBase {
public:
    // Scene data.
    engine::ui::Text* _levelText = nullptr;
    Game::Rewards::ProgressBar* _levelProgressBar = nullptr;

    Game::Rewards::ProgressBar* LevelProgressBar() const { return _levelProgressBar; }
    void UpdateLevelText(int levelIndex);
};

}  // namespace Game::UI

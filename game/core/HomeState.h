#pragma once
// The title screen: shows "Home" with the cross-promotion box, starts the next level
// from the play button and hosts the settings popup.
#include <cstdint>

#include "game/core/GameStateBase.h"

namespace Game::Core {

class HomeState : public GameStateBase {
public:
    std::string Name() const override { return "HomeState"; }
    void Enter(IGameState* from) override;
    void Exit(IGameState* to) override;
    void Tick() override {}

    void HandlePlayButton();
    // The index the play button starts: the one after the last finished level, or 0
    // before the first level was ever finished and after the last one.
    int32_t GetNextLevelIndex() const;
    void HandleSettingsButton();

    void Settings_OnBackButton();
    void Settings_OnHomeButton();
    void Settings_OnLevelsButton();
};

}  // namespace Game::Core

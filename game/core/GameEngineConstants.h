#pragma once
// Fixed values of the game: display settings applied at start-up, the scene name, the
// resource folders of the level orders and extra colours, the snapshot folder, the
// reference screen size and the rewarded-video placement indexes.
#include <string>

#include "engine/core/Math.h"

namespace Game::Core {

class GameEngineConstants {
public:
    static constexpr int TargetFrameRate = 60;
    static constexpr int ScreenOrientation = 1;  // portrait
    static constexpr bool MultiTouchEnabled = false;
    static constexpr const char* MainSceneName = "Main";
    static constexpr const char* LevelResourcesPath_0 = "Game/Levels_0/";
    static constexpr const char* LevelResourcesPath_1 = "Game/Levels_1/";
    static constexpr const char* ExtraColorResourcesPath = "Game/ExtraColor/";
    // The persistent data folder followed by "/". Read at each call so that a data folder
    // chosen on the command line (or by a test) is the one used.
    static std::string SnapShotsPath();
    static inline const engine::Vector2 IPhoneXResolution{1125.0f, 2436.0f};

    static constexpr int MultipleProgressFill_EventIndex = 0;
    static constexpr int UnlockSkinOnGameplay_EventIndex = 1;
    static constexpr int GetSkinFromGift_EventIndex = 2;
    static constexpr int GetDailyReward_EventIndex = 3;
};

}  // namespace Game::Core

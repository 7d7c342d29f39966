#pragma once
// The in-memory record of the current run: the level being played and the state of its
// current stage. Never persisted; one instance is referenced by GameEngine.
#include <memory>

#include "engine/core/Color.h"
#include "game/core/LastUnlockedPattern.h"
#include "game/persistence/ExtraColorTypes.h"

namespace Game::Core {

class Level;

struct GameData {
    std::shared_ptr<Level> CurrentLevel;
    ExtraColorType CurrentStageExtraColorType = ExtraColorType::Null;
    ExtraColorType NextLevelFirstStageExtraColorType = ExtraColorType::Null;
    engine::Color CurrentTemplateColor{1, 1, 1, 1};
    bool StageUseExtraColor = false;
    bool UnlockedExtraColorOnStage = false;
    Game::Core::LastUnlockedPattern LastUnlockedPattern;
    float PlayTime = 0.0f;
    bool LastStage = false;
};

}  // namespace Game::Core

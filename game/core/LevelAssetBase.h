#pragma once
// Base of levels kept as data assets in the resources.
#include "game/core/ILevel.h"

namespace Game::Core {

class LevelAssetBase : public ILevel {
public:
    // The number shown to the player.
    int32_t Number() const { return Index() + 1; }
};

}  // namespace Game::Core

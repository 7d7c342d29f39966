#pragma once
// The pattern won most recently, so that the next level can point it out.
#include <cstdint>

#include "game/persistence/ExtraColorTypes.h"

namespace Game::Core {

struct LastUnlockedPattern {
    ExtraColorType ColorType = ExtraColorType::Null;
    int32_t Index = 0;
};

}  // namespace Game::Core

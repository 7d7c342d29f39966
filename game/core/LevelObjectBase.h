#pragma once
// Base of levels that live as scene objects (the game's own levels are data assets).
#include "engine/core/Behaviour.h"
#include "game/core/ILevel.h"

namespace Game::Core {

class LevelObjectBase : public engine::Behaviour, public ILevel {
public:
    int32_t Index() const override { return _index; }
    void SetIndex(int32_t index) { _index = index; }
    int32_t Number() const { return _index + 1; }

private:
    int32_t _index = 0;
};

}  // namespace Game::Core

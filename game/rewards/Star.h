#pragma once
// One star of a result row: its filling scales from 0 (empty) to 1 (full).
#include "engine/core/Behaviour.h"

namespace Game::Rewards {

class Star : public engine::Behaviour {
public:
    engine::Transform* _fill = nullptr;  // scene data

    void Prepare();
    void Fill(float duration);
};

}  // namespace Game::Rewards

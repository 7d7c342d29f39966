#pragma once
// The count-up shared by the result counters: every frame the shown number moves
// linearly from 0 towards the value (truncated, never past it), then onComplete runs a
// frame after the last text.
#include <functional>

#include "engine/core/Routine.h"

namespace Game::Rewards {

engine::Routine CountUp(int value, float duration, std::function<void(int)> write, std::function<void()> onComplete);

}  // namespace Game::Rewards

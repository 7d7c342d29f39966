/*
 * Coroutine that feeds a rising number to a callback, one write per frame.
 */
#include "game/rewards/CountUp.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Game::Rewards {

engine::Routine CountUp(int value, float duration, std::function<void(int)> write, std::function<void()> onComplete) {
    float t = 0.0f;
    while (t < duration) {
        t += engine::Time::DeltaTime();
        float k = duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
        // With value 50 and duration 0.2, t = 0.05 gives k = 0.25 and writes 12.
        write(static_cast<int>(static_cast<float>(value) * k));
        co_await engine::NextFrame();
    }
    if (onComplete) onComplete();
}

}  // namespace Game::Rewards

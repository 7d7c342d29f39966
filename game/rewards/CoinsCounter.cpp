/*
 * Drives a coin label from zero up to a final amount by handing Write to the shared CountUp
 * routine as its per-frame callback.
 */
#include "game/rewards/CoinsCounter.h"

#include <string>

#include "game/rewards/CountUp.h"

namespace Game::Rewards {

void CoinsCounter::Write(int shown) {
    if (_text) _text->SetText("COINS: " + std::to_string(shown));
}

void CoinsCounter::Setup() { Write(0); }

void CoinsCounter::Animate(int count, std::function<void()> onComplete) {
    StopAllRoutines();
    StartRoutine(CountUp(
        count, ANIMATION_DURATION, [this](int n) { Write(n); }, std::move(onComplete)));
}

}  // namespace Game::Rewards

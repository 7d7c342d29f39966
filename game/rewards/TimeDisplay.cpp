/*
 * Shows a play time as padded minutes and seconds, counting up through the shared CountUp routine.
 */
#include "game/rewards/TimeDisplay.h"

#include "game/rewards/CountUp.h"

namespace Game::Rewards {

void TimeDisplay::Setup() {
    if (_timeText) _timeText->SetText("TIME: 00:00");
}

std::string TimeDisplay::GetTimePartText(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

void TimeDisplay::UpdateTimeText(int minutes, int secounds) {
    if (_timeText) _timeText->SetText("TIME: " + GetTimePartText(minutes) + ":" + GetTimePartText(secounds));
}

void TimeDisplay::Animate(int value, std::function<void()> onComplete) {
    StopAllRoutines();
    // CountUp works in whole seconds and the callback splits them: 125 gives 2 and 5, shown as
    // 02:05. Minutes are not wrapped into hours.
    StartRoutine(CountUp(
        value, ANIMATION_DURATION, [this](int n) { UpdateTimeText(n / 60, n % 60); }, std::move(onComplete)));
}

}  // namespace Game::Rewards

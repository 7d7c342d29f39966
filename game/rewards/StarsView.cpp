/*
 * Empties a row of stars, then fills as many as the result earned, in order.
 */
#include "game/rewards/StarsView.h"

#include <algorithm>

namespace Game::Rewards {

void StarsView::Setup() {
    for (Star* s : _stars)
        if (s) s->Prepare();
}

void StarsView::Animate(int value, std::function<void()> onComplete) {
    StopAllRoutines();
    StartRoutine(AnimateStars(value, ANIMATION_DURATION, std::move(onComplete)));
}

engine::Routine StarsView::AnimateStars(int value, float duration, std::function<void()> onComplete) {
    // Values beyond the row are cut: 5 with three stars fills three.
    int count = std::min(value, static_cast<int>(_stars.size()));
    if (count > 0) {
        // A positive count implies a positive value, so this never divides by zero. Value 3 starts
        // a star about every 0.167 s.
        float timeForPart = duration / static_cast<float>(value);
        for (int i = 0; i < count; ++i) {
            if (_stars[i]) _stars[i]->Fill(STAR_FILL_DURATION);
            co_await engine::Wait(timeForPart);
        }
    }
    if (onComplete) onComplete();
}

}  // namespace Game::Rewards

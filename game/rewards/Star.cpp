/*
 * Empties a star at once or fills it by scaling, a new fill replacing the one under way.
 */
#include "game/rewards/Star.h"

#include "engine/tween/Tweens.h"

namespace Game::Rewards {

void Star::Prepare() {
    if (_fill) _fill->SetLocalScale({0, 0, 0});
}

void Star::Fill(float duration) {
    if (!_fill) return;
    engine::Tween::Kill(_fill);
    engine::Tweens::Scale(_fill, 1.0f, duration).SetEase(engine::Ease::InOutQuad);
}

}  // namespace Game::Rewards

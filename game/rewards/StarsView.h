#pragma once
// A row of stars that fill one after another.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/rewards/Star.h"

namespace Game::Rewards {

class StarsView : public engine::Behaviour {
public:
    std::vector<Star*> _stars;  // scene data, in filling order

    static constexpr float ANIMATION_DURATION = 0.5f;
    static constexpr float STAR_FILL_DURATION = 0.2f;

    void Setup();
    void Animate(int value, std::function<void()> onComplete);

private:
    engine::Routine AnimateStars(int value, float duration, std::function<void()> onComplete);
};

}  // namespace Game::Rewards

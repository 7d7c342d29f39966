#pragma once
// A play-time display ("TIME: mm:ss") that counts up from zero.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace Game::Rewards {

class TimeDisplay : public engine::Behaviour {
public:
    engine::ui::Text* _timeText = nullptr;  // scene data

    static constexpr float ANIMATION_DURATION = 0.3f;

    void Setup();
    void UpdateTimeText(int minutes, int secounds);
    static std::string GetTimePartText(int value);
    // value in seconds.
    void Animate(int value, std::function<void()> onComplete);
};

}  // namespace Game::Rewards

#pragma once
// A coin counter that counts up from zero.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace Game::Rewards {

class CoinsCounter : public engine::Behaviour {
public:
    engine::ui::Text* _text = nullptr;  // scene data

    static constexpr float ANIMATION_DURATION = 0.2f;

    void Setup();
    void Animate(int count, std::function<void()> onComplete);

private:
    void Write(int shown);
};

}  // namespace Game::Rewards

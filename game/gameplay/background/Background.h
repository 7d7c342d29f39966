#pragma once
// The scrolling strip behind the easel: each level change moves every piece 11.25 units
// to the left; the piece that leaves first travels to the far end and then jumps back to
// the start of the strip, so the strip never runs out.
#include <deque>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace Game::Gameplay::Background {

class Background : public engine::Behaviour {
public:
    static constexpr float SLIDE_DISTANCE = 11.25f;

    engine::Ref<engine::Transform> _lastPosition;
    engine::Ref<engine::Transform> _firstPosition;
    std::vector<engine::Ref<engine::Transform>> _backgroundParts;

    void Setup();
    void SlideBackground(float duration);

    const std::deque<engine::Ref<engine::Transform>>& Queue() const { return _backgroundPartsQueue; }

private:
    std::deque<engine::Ref<engine::Transform>> _backgroundPartsQueue;
    bool _initialized = false;
};

}  // namespace Game::Gameplay::Background

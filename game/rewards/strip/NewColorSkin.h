#pragma once
// The new-pattern hint: a pointing finger on a strip button with a caption above it (and
// an extra label the very first time), gone again after a few seconds.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Game::Rewards {

class NewColorSkin : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::GameObject> _finger;
    engine::Ref<engine::GameObject> _text;
    engine::Ref<engine::GameObject> _skinsUnlockedLabel;

    static constexpr float SHOW_DURATION = 3.0f;
    static constexpr float CAPTION_LIFT = 3.0f;
    static constexpr float HINT_Z = 100.0f;

    void Show(const engine::Vector3& position, bool withLabel);
    void Hide();
    engine::Routine Disable(float delay);

    bool IsShowing() const { return _finger && _finger->ActiveSelf(); }

protected:
    void OnEnable() override { Hide(); }
};

}  // namespace Game::Rewards

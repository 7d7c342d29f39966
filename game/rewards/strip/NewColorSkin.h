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
    // Scene data for a hint drawn on a screen-overlay canvas, where positions are screen
    // pixels: pixels per world unit (0: the hint lives in the world) and the screen x of
    // the world's centre line. The caption's lift and centring are world measures.
    float PixelsPerUnit = 0.0f;
    float CentreX = 0.0f;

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

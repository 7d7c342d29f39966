#pragma once
// The settings popup's sound switch: shows a muted or audible state in one of three
// ways chosen in the scene (a colour, a sprite, or one of two objects).
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace Game::Audio {

class AudioButton : public engine::Behaviour {
public:
    bool _colorSwitch = false;
    engine::Color _defaultColor{1, 1, 1, 1};
    engine::Color _mutedColor{0.5f, 0.5f, 0.5f, 1};
    bool _spriteSwitch = false;
    bool _toggleSwitch = false;
    engine::Ref<engine::GameObject> _on;
    engine::Ref<engine::GameObject> _off;

    // Applies a colour or a sprite choice to the switch's image; set by the screen that
    // builds the switch (the image belongs to the UI layer).
    std::function<void(const engine::Color&)> ApplyColor;
    std::function<void(bool mutedSprite)> ApplySprite;

    void UpdateMuteState(bool value);
    void UpdateImage();
    bool IsMuted() const { return _mute; }

private:
    bool _mute = false;
};

}  // namespace Game::Audio

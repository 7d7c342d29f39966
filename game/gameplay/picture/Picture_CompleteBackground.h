#pragma once
// The image behind the picture that grows in when the picture is finished.
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Gameplay::Picture {

class Picture_CompleteBackground : public engine::Behaviour {
public:
    engine::Ref<engine::render::SpriteRenderer> _spriteRenderer;
    float _scaleOnShow = 1.0f;

    void Create(const std::shared_ptr<engine::render::Sprite>& sprite, const engine::Color& color);
    void Hide();
    void Show(float delay, std::function<void()> onComplete);
};

}  // namespace Game::Gameplay::Picture

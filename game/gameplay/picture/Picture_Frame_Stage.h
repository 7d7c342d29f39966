#pragma once
// One mini stencil of the frame part: the blank sheet with the stage's shape filled in,
// framed in the stage's colour and numbered. It waits beside the canvas, slides into
// view, then flies onto the canvas and grows into the stage's stencil.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace Game::Gameplay::Picture {

class Picture_Frame_Stage : public engine::Behaviour {
public:
    static constexpr float PIN_SECONDS = 1.0f;

    engine::Ref<engine::render::SpriteRenderer> _templateSpriteRenderer;
    engine::Ref<engine::render::SpriteRenderer> _templateMask;
    engine::Ref<engine::render::SpriteRenderer> _frame;
    engine::Ref<engine::GameObject> _canvas;
    engine::Ref<engine::render::TextRenderer> _canvasText;

    void Select(float delay);
    void PinToCanvas(const std::function<void()>& onComplete);
    void MoveX(float position_x, float duration, float delay);
    engine::Routine Select_Delay(float delay);
    engine::Routine Hide(float delay);

    // True once the landing's effects ran (false when it landed on the home screen).
    bool Landed() const { return _landed; }

private:
    engine::render::TextRenderer* LabelText();
    void OnLanded(const std::function<void()>& onComplete);
    bool _landed = false;
};

}  // namespace Game::Gameplay::Picture

#pragma once
// The page-curl geometry of a peel: the canvas's lower-left corner is lifted and laid
// onto the handle; the fold line is the perpendicular bisector of corner and handle. The
// mask's edge lies on the fold (hiding the lifted part of the front image), and the back
// image, carried by the handle, is turned by twice the fold angle.
#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Gameplay::Peel {

class CurlEffectHandler;
class FoldedSpriteRenderer;

class CurlEf : public engine::Behaviour {
public:
    engine::Ref<engine::render::SpriteRenderer> _FrontSprite;
    engine::Ref<engine::Transform> _Handler;
    // The fold's edge: the images show only on its +y side (towards the handle).
    engine::Ref<engine::Transform> _Mask;
    // The images clipped by the fold (the front one is _FrontSprite's own renderer).
    engine::Ref<FoldedSpriteRenderer> _FrontFold;
    engine::Ref<FoldedSpriteRenderer> _BackFold;
    engine::Vector3 _Pos{-2.4f, -4.7f, 0.0f};
    engine::Ref<CurlEffectHandler> _curlEffectHandler;

    engine::Vector2 LastHandlerPosition() const { return _lastHandlerPosition; }
    // Lays the fold for the handle where it is now. Run after every frame's ticks, and
    // once when the effect is set up: the frame the effect appears in is drawn before
    // its first after-tick, and would show the back photograph flat below the canvas.
    void ApplyCurl();

protected:
    void LateUpdate() override;

private:
    engine::Vector2 _lastHandlerPosition{0, 0};
};

}  // namespace Game::Gameplay::Peel

/*
 * Holds what one sprite draw needs and offers its colour through IColorProperty. Changes go
 * through the setters, while Collect and WorldBounds only read the state and derive the quad from
 * it on each call.
 */
#pragma once
// Draws a sprite at its object's transform, tinted by a colour, flipped if asked.
#include <memory>

#include "engine/core/Tweenable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine::render {

class SpriteRenderer : public Renderer, public IColorProperty {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Color GetColor() const override { return _color; }
    void SetColor(const Color& color) override;
    bool FlipX() const { return _flipX; }
    bool FlipY() const { return _flipY; }
    void SetFlipX(bool f);
    void SetFlipY(bool f);

    void Collect(DrawList& out) const override;
    Rect WorldBounds() const override;

private:
    // Reads the sprite's bounds, so both callers first check that a sprite is set.
    Affine2D QuadTransform() const;
    std::shared_ptr<Sprite> _sprite;
    Color _color = Color::White();
    bool _flipX = false, _flipY = false;
};

}  // namespace engine::render

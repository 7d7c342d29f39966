/*
 * Turns a sprite, a colour and two flips into one textured quad. Setters return early on an equal
 * value, so Touch runs only on a real change; sprites are compared by pointer. Collect and
 * WorldBounds share QuadTransform, which keeps the drawn quad and its bounds in step.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine::render {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    Touch();
}

void SpriteRenderer::SetColor(const Color& color) {
    if (color == _color) return;
    _color = color;
    Touch();
}

void SpriteRenderer::SetFlipX(bool f) {
    if (f == _flipX) return;
    _flipX = f;
    Touch();
}

void SpriteRenderer::SetFlipY(bool f) {
    if (f == _flipY) return;
    _flipY = f;
    Touch();
}

Affine2D SpriteRenderer::QuadTransform() const {
    Rect lb = _sprite->LocalBounds();
    // Unit square -> local bounds, flipped about the pivot (the local origin).
    Affine2D local = Affine2D::Translate(lb.x, lb.y) * Affine2D::Scale(lb.width, lb.height);
    // With the pivot at a quarter of a sprite 2 units wide, x runs from -0.5 to 1.5; flipped, it
    // runs from -1.5 to 0.5.
    Affine2D flip = Affine2D::Scale(_flipX ? -1.0f : 1.0f, _flipY ? -1.0f : 1.0f);
    return WorldAffine(*GetTransform()) * flip * local;
}

void SpriteRenderer::Collect(DrawList& out) const {
    if (!_sprite || !_sprite->GetTexture()) return;
    out.AddSprite(*_sprite, QuadTransform(), _color);
}

Rect SpriteRenderer::WorldBounds() const {
    if (!_sprite || !_sprite->GetTexture()) return {};
    return QuadTransform().MapRect({0, 0, 1, 1});
}

}  // namespace engine::render

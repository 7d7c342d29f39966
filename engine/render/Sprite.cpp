/*
 * Builds sprites and works out their size around the pivot. Both Create overloads end in the
 * constructor, which replaces a pixels-per-unit of zero or less with the default, so WorldSize
 * never divides by zero.
 */
#include "engine/render/Sprite.h"

namespace engine::render {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : _texture(std::move(texture)),
      _rect(rect),
      _pivot(pivot),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : DEFAULT_PIXELS_PER_UNIT) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Vector2 pivot, float pixelsPerUnit) {
    // The size is read before the texture is moved away; a null texture gives an empty rectangle.
    Rect r(0, 0, texture ? float(texture->Width()) : 0.0f, texture ? float(texture->Height()) : 0.0f);
    return std::make_shared<Sprite>(std::move(texture), r, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

Rect Sprite::LocalBounds() const {
    Vector2 size = WorldSize();
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

}  // namespace engine::render

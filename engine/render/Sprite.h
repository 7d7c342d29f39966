#pragma once
// A sprite: a rectangle of a texture (pixels, bottom-left origin), a pivot (fraction of
// the rectangle) and pixels per world unit. Shared by renderers, masks and draw lists.
#include <memory>

#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine::render {

class Sprite {
public:
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100.0f;

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT);
    // A sprite of the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT);

    const std::shared_ptr<Texture2D>& GetTexture() const { return _texture; }
    Rect GetRect() const { return _rect; }
    Vector2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // Size in world units.
    Vector2 WorldSize() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }
    // Local bounds in world units around the pivot.
    Rect LocalBounds() const;

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit;
};

}  // namespace engine::render

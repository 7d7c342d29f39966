/*
 * Draws a list of instances as quads of one sprite; drawing and bounds place them through the same
 * transform, so the two agree.
 */
#include "engine/render/BatchRenderer.h"

#include "engine/core/GameObject.h"

namespace engine::render {

void BatchRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
    _sprite = std::move(sprite);
    Touch();
}

// Read right to left: the pivot is moved to the origin (pivot 0.5, 0.5 puts the unit square at
// -0.5 to 0.5), so size and rotation act about it. Needs a sprite; both callers check first.
Affine2D BatchRenderer::InstanceTransform(const Instance& i) const {
    Vector2 pv = _sprite->Pivot();
    return WorldAffine(*GetTransform()) * Affine2D::TRS(i.position, i.rotation, i.size) *
           Affine2D::Translate(-pv.x, -pv.y);
}

void BatchRenderer::Collect(DrawList& out) const {
    if (!_sprite || !_sprite->GetTexture()) return;
    for (const Instance& i : _instances)
        if (i.color.a > 0) out.AddSprite(*_sprite, InstanceTransform(i), i.color);
}

Rect BatchRenderer::WorldBounds() const {
    if (!_sprite || !_sprite->GetTexture() || _instances.empty()) return {};
    RectInt dummy;
    bool first = true;
    Rect b;
    // Instances with zero alpha widen the bounds too, though Collect skips them.
    for (const Instance& i : _instances) {
        Rect r = InstanceTransform(i).MapRect({0, 0, 1, 1});
        if (first) {
            b = r;
            first = false;
        } else {
            float x0 = std::min(b.x, r.x), y0 = std::min(b.y, r.y);
            b = {x0, y0, std::max(b.XMax(), r.XMax()) - x0, std::max(b.YMax(), r.YMax()) - y0};
        }
    }
    (void)dummy;
    return b;
}

}  // namespace engine::render

#pragma once
// Many small sprites drawn as one renderer at one sorting position: the hook for
// particle systems (and anything else that would otherwise need one object per quad).
// The owner rewrites Instances() and calls MarkChanged() when they change. Positions
// are in the object's local space (world space when the object sits at the origin).
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine::render {

class BatchRenderer : public Renderer {
public:
    struct Instance {
        Vector2 position{0, 0};
        float rotation = 0;  // degrees, counter-clockwise
        Vector2 size{1, 1};  // world units of the sprite's full rectangle
        Color color = Color::White();
    };

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    std::vector<Instance>& Instances() { return _instances; }
    const std::vector<Instance>& Instances() const { return _instances; }
    void MarkChanged() { Touch(); }

    void Collect(DrawList& out) const override;
    Rect WorldBounds() const override;

private:
    Affine2D InstanceTransform(const Instance& i) const;
    std::shared_ptr<Sprite> _sprite;
    std::vector<Instance> _instances;
};

}  // namespace engine::render

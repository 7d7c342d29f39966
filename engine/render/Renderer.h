#pragma once
// Base of everything a camera draws. Registers with the render system while enabled and
// active; the object's render layer (GameObject::Layer) decides which cameras see it.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/SortingLayer.h"

namespace engine::render {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class RenderSystem;

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    int SortingLayerID() const { return _sortingLayerId; }
    void SetSortingLayerID(int id);
    std::string SortingLayerName() const { return SortingLayer::IDToName(_sortingLayerId); }
    // Unknown names log a warning and keep the layer.
    void SetSortingLayerName(std::string_view name);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    SortingPosition GetSortingPosition() const;

    SpriteMaskInteraction MaskInteraction() const { return _maskInteraction; }
    void SetMaskInteraction(SpriteMaskInteraction m);

    // Appends what to draw this frame to `out` in world units.
    virtual void Collect(DrawList& out) const = 0;
    // Bounds in world units (for culling); empty when nothing is drawn.
    virtual Rect WorldBounds() const = 0;
    // Moves whenever something other than the transform changes how it draws.
    uint64_t ContentStamp() const { return _contentStamp; }
    // Order among renderers at the same sorting position and distance: later enabled
    // ones draw on top.
    uint64_t Sequence() const { return _sequence; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Touch();

private:
    friend class RenderSystem;
    friend class PassCollector;
    // What Collect() gave for the current transform and content, and its world bounds.
    const DrawList& CachedItems(Rect& bounds);
    DrawList _items;
    Rect _bounds;
    uint64_t _itemsTransformStamp = 0, _itemsContentStamp = 0;
    int _sortingLayerId = SortingLayer::DEFAULT_ID;
    int _sortingOrder = 0;
    SpriteMaskInteraction _maskInteraction = SpriteMaskInteraction::None;
    uint64_t _contentStamp = 1;
    uint64_t _sequence = 0;
    RenderSystem* _system = nullptr;
};

// The world transform of a component's object as a 2D map of local x, y.
Affine2D WorldAffine(const Transform& t);

}  // namespace engine::render

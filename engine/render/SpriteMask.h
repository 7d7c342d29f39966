#pragma once
// A sprite mask: where its sprite's alpha is above the cutoff it "covers". A mask acts
// on a renderer only when the camera drawing both sees the mask (its object's layer is in
// the culling mask) and, with a custom range, the renderer's sorting position lies above
// the back bound and not above the front bound. Without a custom range it acts on every
// renderer.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Affine2D.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"

namespace engine::render {

class RenderSystem;

class SpriteMask : public Behaviour {
public:
    SpriteMask();
    ~SpriteMask() override;

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    float AlphaCutoff() const { return _alphaCutoff; }
    void SetAlphaCutoff(float cutoff);

    bool IsCustomRangeActive() const { return _customRange; }
    void SetCustomRangeActive(bool on);
    // Back bound (exclusive) and front bound (inclusive).
    void SetBackRange(std::string_view layerName, int order);
    void SetFrontRange(std::string_view layerName, int order);
    void SetBackRangeID(int sortingLayerId, int order);
    void SetFrontRangeID(int sortingLayerId, int order);
    // Positions by the current layer order (layers added later keep ranges right).
    SortingPosition Back() const { return {SortingLayer::GetLayerValueFromID(_backLayer), _backOrder}; }
    SortingPosition Front() const { return {SortingLayer::GetLayerValueFromID(_frontLayer), _frontOrder}; }
    bool Affects(SortingPosition p) const { return !_customRange || (Back() < p && p <= Front()); }

    Rect WorldBounds() const;
    Affine2D QuadTransform() const;
    uint64_t ContentStamp() const { return _contentStamp; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    friend class PassCollector;
    void Touch() { ++_contentStamp; }
    std::shared_ptr<Sprite> _sprite;
    float _alphaCutoff = 0.2f;
    bool _customRange = false;
    int _backLayer = SortingLayer::DEFAULT_ID, _backOrder = 0;
    int _frontLayer = SortingLayer::DEFAULT_ID, _frontOrder = 0;
    uint64_t _contentStamp = 1;
    uint64_t _sequence = 0;
    RenderSystem* _system = nullptr;
};

}  // namespace engine::render

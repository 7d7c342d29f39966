/*
 * Holds a mask's settings and ties the mask to the render system. Enabling registers it while
 * there is a current Runtime, and disabling or destruction takes it off again. Every setter ends
 * in Touch, so ContentStamp grows with each call, even when the value stays the same.
 */
#include "engine/render/SpriteMask.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"

namespace engine::render {

SpriteMask::SpriteMask() = default;

SpriteMask::~SpriteMask() {
    if (_system) _system->Unregister(this);
}

void SpriteMask::OnEnable() {
    if (Runtime::Current()) {
        _system = &RenderSystem::Get();
        _system->Register(this);
    }
}

void SpriteMask::OnDisable() {
    if (_system) _system->Unregister(this);
    // Cleared so that the destructor does not unregister the mask a second time.
    _system = nullptr;
}

void SpriteMask::SetSprite(std::shared_ptr<Sprite> sprite) {
    _sprite = std::move(sprite);
    Touch();
}

void SpriteMask::SetAlphaCutoff(float cutoff) {
    _alphaCutoff = cutoff < 0 ? 0 : (cutoff > 1 ? 1 : cutoff);
    Touch();
}

void SpriteMask::SetCustomRangeActive(bool on) {
    _customRange = on;
    Touch();
}

// NameToID gives -1 for an unknown name: that logs a warning and the bound falls back to the
// Default layer, with the order kept.
void SpriteMask::SetBackRange(std::string_view layerName, int order) {
    int id = SortingLayer::NameToID(layerName);
    if (id < 0) Log::Warning("Unknown sorting layer: " + std::string(layerName), this);
    SetBackRangeID(id < 0 ? SortingLayer::DEFAULT_ID : id, order);
}

void SpriteMask::SetFrontRange(std::string_view layerName, int order) {
    int id = SortingLayer::NameToID(layerName);
    if (id < 0) Log::Warning("Unknown sorting layer: " + std::string(layerName), this);
    SetFrontRangeID(id < 0 ? SortingLayer::DEFAULT_ID : id, order);
}

void SpriteMask::SetBackRangeID(int sortingLayerId, int order) {
    _backLayer = sortingLayerId;
    _backOrder = order;
    Touch();
}

void SpriteMask::SetFrontRangeID(int sortingLayerId, int order) {
    _frontLayer = sortingLayerId;
    _frontOrder = order;
    Touch();
}

// Maps the unit square onto the sprite's quad in the world. The caller must make sure there is a
// sprite, as WorldBounds does.
Affine2D SpriteMask::QuadTransform() const {
    Rect lb = _sprite->LocalBounds();
    return WorldAffine(*GetTransform()) * Affine2D::Translate(lb.x, lb.y) * Affine2D::Scale(lb.width, lb.height);
}

Rect SpriteMask::WorldBounds() const {
    if (!_sprite || !_sprite->GetTexture()) return {};
    return QuadTransform().MapRect({0, 0, 1, 1});
}

}  // namespace engine::render

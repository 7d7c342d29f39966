/*
 * Ties a renderer to the render system while it is enabled and caches what it draws. Setters that
 * change how it draws call Touch, which moves the content stamp; CachedItems compares that and the
 * transform's stamp with those of the last collection and calls Collect again only when one
 * differs.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine::render {

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Covers destruction without a preceding OnDisable, which would have nulled the pointer.
    if (_system) _system->Unregister(this);
}

void Renderer::OnEnable() {
    if (auto* rs = RenderSystem::Find(); rs || Runtime::Current()) {
        _system = rs ? rs : &RenderSystem::Get();
        _system->Register(this);
    }
}

void Renderer::OnDisable() {
    if (_system) _system->Unregister(this);
    _system = nullptr;
}

void Renderer::Touch() { ++_contentStamp; }

const DrawList& Renderer::CachedItems(Rect& bounds) {
    uint64_t ts = GetTransform()->ChangeStamp();
    // The content stamp starts at 1 and its cached copy at 0, so the first call collects. The
    // returned list is the member itself, refilled in place by a later call.
    if (ts != _itemsTransformStamp || _contentStamp != _itemsContentStamp) {
        _items.Clear();
        Collect(_items);
        _bounds = WorldBounds();
        _itemsTransformStamp = ts;
        _itemsContentStamp = _contentStamp;
    }
    bounds = _bounds;
    return _items;
}

void Renderer::SetSortingLayerID(int id) {
    if (id == _sortingLayerId) return;
    _sortingLayerId = id;
    Touch();
}

void Renderer::SetSortingLayerName(std::string_view name) {
    int id = SortingLayer::NameToID(name);
    if (id < 0) {
        Log::Warning("Unknown sorting layer: " + std::string(name), this);
        return;
    }
    SetSortingLayerID(id);
}

void Renderer::SetSortingOrder(int order) {
    if (order == _sortingOrder) return;
    _sortingOrder = order;
    Touch();
}

SortingPosition Renderer::GetSortingPosition() const {
    return {SortingLayer::GetLayerValueFromID(_sortingLayerId), _sortingOrder};
}

void Renderer::SetMaskInteraction(SpriteMaskInteraction m) {
    if (m == _maskInteraction) return;
    _maskInteraction = m;
    Touch();
}

Affine2D WorldAffine(const Transform& t) {
    const Matrix4x4& m = t.LocalToWorldMatrix();
    // Only x and y are kept: m[3] supplies the translation, and the terms involving z are left
    // out.
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
}

}  // namespace engine::render

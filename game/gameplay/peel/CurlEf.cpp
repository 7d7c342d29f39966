/*
 * Lays the fold from where the handle stands, after the frame's updates. The object is pinned at
 * _Pos, the handle's angle about it sets how far handle and mask turn, and the mask's pose becomes
 * the half-plane given to both folded renderers. The last handle position that gave a fold is
 * kept, and a handle that leaves the front sprite's bounds on the left or below is put back there.
 */
#include "game/gameplay/peel/CurlEf.h"

#include <cmath>

#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/FoldedSpriteRenderer.h"

namespace Game::Gameplay::Peel {

void CurlEf::LateUpdate() { ApplyCurl(); }

void CurlEf::ApplyCurl() {
    engine::Transform* self = GetTransform();
    self->SetPositionAndRotation(_Pos, engine::math::Identity());
    engine::Transform* handle = _Handler.Get();
    if (!handle) return;

    if (engine::render::SpriteRenderer* front = _FrontSprite.Get()) {
        engine::render::Rect bounds = front->WorldBounds();
        engine::Vector3 hp = handle->Position();
        bool out = hp.x <= bounds.x || hp.y <= bounds.y;
        CurlEffectHandler* handler = _curlEffectHandler.Get();
        if (handler) handler->HandlerIsOutOfBounds = out;
        if (out) {
            handle->SetPosition({_lastHandlerPosition.x, _lastHandlerPosition.y, 0});
            if (handler) handler->MoveTemplateToDefault(0.5f);
        }
    }

    engine::Vector3 local = handle->LocalPosition();
    float theta = std::atan2(local.y, local.x) * engine::Rad2Deg;
    if (theta > 0.0f && theta < 90.0f) {
        // A handle at local (1, 1) gives 45 degrees: it turns by -90 and the mask by -45, so the
        // mask's up axis points at the handle.
        handle->SetRotation(engine::math::Euler(0, 0, (90.0f - theta) * -2.0f));
        if (engine::Transform* mask = _Mask.Get()) {
            mask->SetPosition((self->Position() + handle->Position()) * 0.5f);
            mask->SetRotation(engine::math::Euler(0, 0, (90.0f - theta) * -1.0f));
            engine::Vector2 point(mask->Position());
            engine::Vector2 normal(mask->Up());
            if (FoldedSpriteRenderer* f = _FrontFold.Get()) f->SetFold(point, normal);
            if (FoldedSpriteRenderer* b = _BackFold.Get()) b->SetFold(point, normal);
        }
        self->SetPositionAndRotation(_Pos, engine::math::Identity());
        engine::Vector3 hp = handle->Position();
        _lastHandlerPosition = {hp.x, hp.y};
    }
}

}  // namespace Game::Gameplay::Peel

/*
 * Turns this object towards the paint point and stretches it in y until the cone just reaches that
 * point.
 */
#include "game/scene/gameplay/SprayBeam.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameStatesManager.h"
#include "game/core/states/GameplayState.h"
#include "game/gameplay/player/PlayerController.h"

namespace Game::Scene {

void SprayBeam::LateUpdate() {
    engine::render::SpriteRenderer* cone = _cone.Get();
    Gameplay::Player::PlayerController* player = _player.Get();
    if (!cone || !player || !cone->GetGameObject()->ActiveInHierarchy() || _coneLength <= 0) return;
    engine::Vector3 touch = player->TouchToWorld();
    float lift = 0.0f;
    // Without a gameplay state the lift stays 0 and the beam aims at the touch itself.
    if (auto* states = Core::GameStatesManager::Instance())
        if (auto* gameplay = states->GetGameState<Core::GameplayState>())
            lift = gameplay->CalculateTouchPositionY(touch);
    engine::Transform* t = GetTransform();
    engine::Vector3 nozzle = t->Position();
    engine::Vector2 d{touch.x - nozzle.x, touch.y + lift - nozzle.y};
    float length = std::hypot(d.x, d.y);
    if (length < 1e-3f) return;
    // The cone points up at 0 degrees, hence the swapped arguments: a point straight above gives
    // 0, one to the right gives -90.
    float degrees = std::atan2(-d.x, d.y) * engine::Rad2Deg;
    t->SetRotation(glm::angleAxis(degrees * engine::Deg2Rad, engine::Vector3(0, 0, 1)));
    engine::Transform* parent = t->Parent();
    float parentScale = parent ? parent->LossyScale().y : 1.0f;
    engine::Vector3 s = t->LocalScale();
    // The length is in world units, so the parent's scale is divided out: length 6, cone 2, parent
    // 1.5 gives 2.
    if (parentScale > 1e-4f) t->SetLocalScale({s.x, length / (_coneLength * parentScale), s.z});
}

}  // namespace Game::Scene

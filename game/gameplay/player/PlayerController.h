#pragma once
// Turns the player's touch into spraying: while input is allowed and no blocking popup
// shows, every frame with the finger down inside the paintable area raises OnInput;
// lifting it raises OnReleaseInput. Also owns the spray-point circle, the smoke puff
// that trails the spray point and the light haptic ticks while spraying.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

namespace Game::Gameplay::Background {
class BackgroundCanvas;
class GameCamera2D;
}  // namespace Game::Gameplay::Background

namespace Game::Gameplay::Player {

class DragMouseMove;

class PlayerController : public engine::Behaviour {
public:
    // Paint lands up to this far above the finger, so the finger must stay this far
    // below the canvas's top edge.
    static constexpr float TOP_MARGIN = 3.0f;

    engine::Event<> OnInput;
    engine::Event<> OnReleaseInput;
    bool AllowInput = false;

    // --- scene references ---
    engine::Ref<DragMouseMove> _sprayDragMouseMove;
    engine::Ref<engine::Transform> _sprayPointCircle;
    // The three popups that stop spraying while visible (privacy consent, settings,
    // level select): answered by the screens.
    std::function<bool()> _gdprPopupVisible;
    std::function<bool()> _settingsPopupVisible;
    std::function<bool()> _levelSelectPopupVisible;
    // Takes a smoke puff from the "SpraySmoke" pool (the puff's OnObjectSpawn has run).
    std::function<engine::GameObject*(const engine::Vector3& position)> _spawnSmokeFromPool;
    // Unset: the scene's canvas and GameEngine's camera.
    engine::Ref<Background::BackgroundCanvas> _canvas;
    engine::Ref<Background::GameCamera2D> _gameCamera;

    float _sprayTimeToFeedback = 0.5f;

    DragMouseMove* SprayDragMouseMove() const { return _sprayDragMouseMove.Get(); }
    bool IsBlockingPopupVisible() const;

    void SetSprayPointCircleActive(bool value);
    void FollowSprayPointCircle(const engine::Vector2& position);
    void SpawnSpraySmoke(const engine::Vector3& position);
    void FollowSpraySmoke(const engine::Vector3& position);
    void ResetSpraySmoke();

    engine::GameObject* CurrentSmoke() const { return _spreySmoke.Get(); }

    // Shared by the can: the canvas test and the touch in world space.
    Background::BackgroundCanvas* Canvas() const;
    Background::GameCamera2D* Camera() const;
    engine::Vector3 TouchToWorld() const;
    // Outside the canvas, or less than TOP_MARGIN below its top edge.
    bool IsOutsidePaintableArea(const engine::Vector3& world) const;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> _spreySmoke;
    float _sprayTime = 0.0f;
};

}  // namespace Game::Gameplay::Player

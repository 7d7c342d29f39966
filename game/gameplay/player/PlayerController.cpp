/*
 * Polls the touch each frame, tests it against the canvas in world space and raises the input
 * events that spraying hangs on. The can asks this class for the same touch position, area test
 * and popup state, so both agree on when the player is spraying. The circle and smoke methods are
 * for callers that know the spray point; the update itself only puts them away.
 */
#include "game/gameplay/player/PlayerController.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/audio/HapticFeedback.h"
#include "game/core/GameEngine.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/player/DragMouseMove.h"
#include "game/gameplay/player/SpreySmoke.h"

namespace Game::Gameplay::Player {

void PlayerController::Awake() {
    // Gives the can its link back; without it the can's update behaves as if input were off.
    if (DragMouseMove* can = _sprayDragMouseMove.Get()) can->PlayerController.Reset(this);
    if (_sprayPointCircle) _sprayPointCircle->GetGameObject()->SetActive(false);
}

Background::BackgroundCanvas* PlayerController::Canvas() const {
    if (_canvas) return _canvas.Get();
    return Background::BackgroundCanvas::Main();
}

Background::GameCamera2D* PlayerController::Camera() const {
    if (_gameCamera) return _gameCamera.Get();
    return Core::GameEngine::GameCamera2D();
}

engine::Vector3 PlayerController::TouchToWorld() const {
    Background::GameCamera2D* cam = Camera();
    engine::Vector2 screen = engine::Input::MousePosition();
    return cam ? cam->ScreenToWorld(screen) : engine::Vector3(screen, 0);
}

bool PlayerController::IsOutsidePaintableArea(const engine::Vector3& world) const {
    Background::BackgroundCanvas* canvas = Canvas();
    if (!canvas) return true;
    engine::Vector3 min = canvas->CanvasMinPosition();
    engine::Vector3 max = canvas->CanvasMaxPosition();
    // With the top edge at y = 8, a finger at 5 is still inside, since 5 + 3 does not exceed 8.
    return world.x < min.x || world.x > max.x || world.y < min.y || world.y + TOP_MARGIN > max.y;
}

bool PlayerController::IsBlockingPopupVisible() const {
    // Each callback is tested before the call, because calling an empty std::function throws; an
    // unset one counts as a hidden popup.
    return (_gdprPopupVisible && _gdprPopupVisible()) || (_settingsPopupVisible && _settingsPopupVisible()) ||
           (_levelSelectPopupVisible && _levelSelectPopupVisible());
}

void PlayerController::Update() {
    if (!AllowInput || IsBlockingPopupVisible()) return;

    // Starting from zero makes the first sprayed frame tick at once; later ticks follow every
    // _sprayTimeToFeedback seconds of spraying inside the area.
    if (engine::Input::GetMouseButtonDown(0)) _sprayTime = 0.0f;

    if (engine::Input::GetMouseButton(0)) {
        engine::Vector3 world = TouchToWorld();
        if (IsOutsidePaintableArea(world)) {
            SetSprayPointCircleActive(false);
            ResetSpraySmoke();
        } else {
            OnInput.Invoke();
            _sprayTime -= engine::Time::DeltaTime();
            if (_sprayTime <= 0.0f) {
                Audio::HapticFeedback::Impact(Audio::HapticImpact::Light);
                _sprayTime = _sprayTimeToFeedback;
            }
        }
    }

    if (engine::Input::GetMouseButtonUp(0)) {
        // The puff and circle are put away before the event, so its listeners already find
        // CurrentSmoke() empty.
        ResetSpraySmoke();
        SetSprayPointCircleActive(false);
        OnReleaseInput.Invoke();
    }
}

void PlayerController::SetSprayPointCircleActive(bool value) {
    engine::Transform* circle = _sprayPointCircle.Get();
    if (!circle) return;
    engine::GameObject* go = circle->GetGameObject();
    if (go->ActiveSelf() != value) go->SetActive(value);
}

void PlayerController::FollowSprayPointCircle(const engine::Vector2& position) {
    engine::Transform* circle = _sprayPointCircle.Get();
    if (!circle) return;
    engine::Vector3 from = circle->Position();
    // Covers a third of the gap in a 60th of a second; the clamp keeps frames longer than 0.05 s
    // from overshooting.
    float t = engine::math::Clamp01(engine::Time::DeltaTime() * 20.0f);
    circle->SetPosition(from + (engine::Vector3(position.x, position.y, 0) - from) * t);
}

void PlayerController::SpawnSpraySmoke(const engine::Vector3& position) {
    if (_spreySmoke || !_spawnSmokeFromPool) return;
    // A missing "SpraySmoke" pool is reported and the puff skipped, not left to end the
    // game from inside a frame's tick.
    try {
        _spreySmoke.Reset(_spawnSmokeFromPool(position));
    } catch (const Paint::NullReferenceError& error) {
        engine::Log::Error(error.what());
    }
}

void PlayerController::FollowSpraySmoke(const engine::Vector3& position) {
    // Does nothing while a puff is held, so this can be called every frame.
    SpawnSpraySmoke(position);
    if (engine::GameObject* smoke = _spreySmoke.Get()) smoke->GetTransform()->SetPosition(position);
}

void PlayerController::ResetSpraySmoke() {
    engine::GameObject* smoke = _spreySmoke.Get();
    if (!smoke) return;
    // The routine runs on the controller, not on the puff it switches off. The reference is
    // dropped right after, so the next spray takes a new puff while this one fades.
    if (SpreySmoke* puff = smoke->GetComponent<SpreySmoke>()) StartRoutine(puff->DisableWithDelay());
    _spreySmoke.Reset();
}

}  // namespace Game::Gameplay::Player

/*
 * Turns the player's drag into the handle's position and decides whether the stencil comes off.
 * MoveTemplateToDefault brings the corner to its start and opens it for dragging; Update then
 * follows the finger, and either throws the stencil through PeelTemplate or, on a short release,
 * sends the corner back. CanBeDragged stays false while either tween runs, so touches cannot
 * interfere with it. The swipe direction left by the last held frame also aims the throw.
 */
#include "game/gameplay/peel/CurlEffectHandler.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/audio/HapticFeedback.h"
#include "game/core/GameEngine.h"
#include "game/core/Level.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"

namespace Game::Gameplay::Peel {

namespace {
engine::Vector2 XY(const engine::Vector3& v) { return {v.x, v.y}; }
}  // namespace

void CurlEffectHandler::Awake() {
    Dragged = false;
    CanBeDragged = false;
    _whilePeeling = false;
    _firstTouch = false;
    GetStartPosition();
}

// Reads the handle where it stands, so a second call after a move would shift the start: from (1,
// 1) the start is (3, 3), and from there (5, 5).
void CurlEffectHandler::GetStartPosition() { _startPosition = XY(GetTransform()->Position()) + engine::Vector2(2, 2); }

// Without a current level this gives 0, which counts as a guided level.
int CurlEffectHandler::CurrentLevelIndex() {
    Core::GameData* data = Core::GameEngine::GameData();
    return data && data->CurrentLevel ? data->CurrentLevel->Index() : 0;
}

void CurlEffectHandler::HidePeelHint() {
    CurlEffectController* c = _controller.Get();
    RemoveCompletedTemplateManager* m = c ? c->_manager.Get() : nullptr;
    if (m) m->SetPeelTutorialActive(false);
}

void CurlEffectHandler::MoveTemplateToDefault(float duration) {
    _whilePeeling = true;
    Dragged = false;
    CanBeDragged = false;
    // Zero means the start has not been taken yet.
    if (_startPosition == engine::Vector2(0, 0)) GetStartPosition();
    if (engine::AudioSource* s = _audioSource.Get()) s->Stop();
    engine::Transform* t = GetTransform();
    engine::Tween::Kill(t);
    engine::Ref<CurlEffectHandler> self(this);
    engine::Tweens::Move(t, {_startPosition.x, _startPosition.y, 0}, duration)
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([this, self] {
            if (!self) return;
            _whilePeeling = false;
            CanBeDragged = true;
        });
}

void CurlEffectHandler::Update() {
    if (!CanBeDragged || HandlerIsOutOfBounds) return;

    CurlEffectController* controller = _controller.Get();
    RemoveCompletedTemplateManager* manager = controller ? controller->_manager.Get() : nullptr;
    Background::GameCamera2D* cam = manager ? manager->Camera() : Core::GameEngine::GameCamera2D();
    engine::Vector2 screen = engine::Input::MousePosition();
    engine::Vector2 touch = cam ? XY(cam->ScreenToWorld(screen)) : screen;
    engine::Transform* t = GetTransform();

    if (engine::Input::GetMouseButtonDown(0)) {
        engine::Tween::Kill(t);
        Dragged = true;
        _firstTouchPosition = touch;
        // The drag speed is measured from where this drag began.
        _lastTouchPosition = touch;
        if (!_firstTouch) {
            _firstTouch = true;
            if (CurrentLevelIndex() > LAST_GUIDED_LEVEL) HidePeelHint();
        }
    }

    if (engine::Input::GetMouseButton(0) && Dragged) {
        engine::Tween::Kill(t);
        _currentTouchPosition = touch;
        engine::Vector2 delta = _currentTouchPosition - _firstTouchPosition;
        _lastSwipeDistance = glm::length(delta);
        // A finger that has not moved gives no direction; dividing by its zero length would put
        // NaN into the position.
        _lastSwipeDirection = _lastSwipeDistance > 1e-6f ? delta / _lastSwipeDistance : engine::Vector2(0, 0);
        engine::Vector2 start = _startPosition;
        // The two factors make 6.5 * 0.2 = 1.3: a swipe of 2 units puts the handle 2.6 from the
        // start, and the limit of 11 is passed at about 8.5 units of swipe.
        engine::Vector2 far = start + _lastSwipeDirection * _lastSwipeDistance * peelMultiplier;
        engine::Vector2 p = start + (far - start) * DRAG_FOLLOW;
        t->SetPosition({p.x, p.y, 0});
        _handlerDistanceFromOrigin = glm::length(p - start);
        _whilePeeling = _lastSwipeDistance > 1.0f;
        _swipeSpeed = glm::length(_lastTouchPosition - _currentTouchPosition);
        PlayPeelLoopSound(_swipeSpeed);
        _lastTouchPosition = touch;
        if (_handlerDistanceFromOrigin > swipeDistanceToPeelTemplate) {
            if (CurrentLevelIndex() <= LAST_GUIDED_LEVEL) HidePeelHint();
            // Clears Dragged, so a release in this same frame does not decide the peel a second
            // time.
            PeelTemplate();
        }
    }

    if (engine::Input::GetMouseButtonUp(0) && Dragged) {
        Dragged = false;
        TryPeelTemplate();
    }

    if (_whilePeeling) Audio::HapticFeedback::Impact(Audio::HapticImpact::Medium);
}

void CurlEffectHandler::TryPeelTemplate() {
    if (_handlerDistanceFromOrigin > swipeDistanceToPeelTemplate) {
        if (CurrentLevelIndex() <= LAST_GUIDED_LEVEL) HidePeelHint();
        PeelTemplate();
    } else {
        MoveTemplateToDefault(0.5f);
    }
}

void CurlEffectHandler::PeelTemplate() {
    _whilePeeling = true;
    Dragged = false;
    CanBeDragged = false;
    PlayEndPeelSound();
    CurlEffectController* controller = _controller.Get();
    RemoveCompletedTemplateManager* manager = controller ? controller->_manager.Get() : nullptr;
    // Three seconds outlast the 0.75 second throw and the 1 second until the effect is destroyed.
    if (manager) manager->BlockUIInput(UI_BLOCK_SECONDS);
    engine::Transform* t = GetTransform();
    engine::Tween::Kill(t);
    engine::Vector2 target = GetPeelTargetPosition();
    engine::Ref<CurlEffectHandler> self(this);
    engine::Tweens::Move(t, {target.x, target.y, 0}, THROW_DURATION)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this, self] {
            if (!self) return;
            CurlEffectController* c = _controller.Get();
            if (c) c->PeelingCompleted = true;
            _whilePeeling = false;
            RemoveCompletedTemplateManager* m = c ? c->_manager.Get() : nullptr;
            if (m) m->Clear();
            if (c) engine::Object::Destroy(c->GetGameObject(), DESTROY_DELAY);
        });
}

// Keeps the throw from ending left of or below the root, as CurlEf lays a fold only for a handle
// above and to the right of the corner. With the root at x = -2.4, a throw that would end at x =
// -32 ends at -1.4.
engine::Vector2 CurlEffectHandler::GetPeelTargetPosition() const {
    engine::Vector2 p = XY(GetTransform()->Position()) + _lastSwipeDirection * THROW_DISTANCE;
    CurlEffectController* c = _controller.Get();
    engine::Vector2 root = c ? XY(c->GetTransform()->Position()) : engine::Vector2(0, 0);
    if (p.x < root.x) p.x = root.x + 1.0f;
    if (p.y < root.y) p.y = root.y + 1.0f;
    return p;
}

void CurlEffectHandler::SetPeelingComplete() {
    if (CurlEffectController* c = _controller.Get()) c->PeelingCompleted = true;
}

// The speed is the distance moved since the last frame, not per second. The loop is started only
// when nothing plays, or it would begin anew in each frame of the drag.
void CurlEffectHandler::PlayPeelLoopSound(float swipeSpeed) {
    engine::AudioSource* s = _audioSource.Get();
    if (!s) return;
    if (swipeSpeed < 0.01f) {
        s->Stop();
        return;
    }
    if (!s->IsPlaying() && _peelLoopClip) {
        s->SetClip(_peelLoopClip);
        s->SetLoop(true);
        s->Play();
    }
}

void CurlEffectHandler::PlayEndPeelSound() {
    engine::AudioSource* s = _audioSource.Get();
    if (!s || !_peelEndClip) return;
    // Both sounds share one source, so the loop left on by the drag must be switched off or the
    // end sound would repeat.
    s->SetLoop(false);
    s->SetClip(_peelEndClip);
    s->Play();
}

}  // namespace Game::Gameplay::Peel

/*
 * Steers the spray can at the finger through its physics body and flies it home with tweens. Each
 * frame the update reads the player controller's input state and takes one of four paths: input
 * off, finger up, finger off the canvas, or spraying. These share the in-place flag, which lets a
 * flight home start only once, and the no-input timer, which delays that flight after a lift.
 * Colour changes tween the same transform, sliding the can aside and back.
 */
#include "game/gameplay/player/DragMouseMove.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/audio/HapticFeedback.h"
#include "game/core/GameEngine.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/BackgroundController.h"
#include "game/gameplay/player/PlayerController.h"

namespace Game::Gameplay::Player {

namespace {
constexpr float BASE_TILT = 25.0f;
constexpr float STARS_LIFETIME = 3.0f;
}  // namespace

void DragMouseMove::Awake() {
    _sprayObject.Reset(GetComponent<engine::Rigidbody2D>());
    if (engine::render::SpriteRenderer* cone = _spray.Get()) cone->GetTransform()->SetLocalScale({0, 1, 1});
    SetLabel(LabelState::Color, false);
}

// The easel is looked up on each call, so a replaced easel moves the home place. Without one the
// can's own position counts as home.
engine::Vector3 DragMouseMove::HomePosition() const {
    Background::BackgroundController* bg = _backgroundController ? _backgroundController.Get()
                                                                 : Core::GameEngine::BackgroundController();
    Background::Easel* easel = bg ? bg->GetEasel() : nullptr;
    if (easel && easel->SprayPlace()) return easel->SprayPlace()->Position();
    return GetTransform()->Position();
}

void DragMouseMove::SetHissVolume(float v) { _hissTarget = v; }

// Steps the volume towards the target in proportion to frame time. At 60 frames a second that is
// about 0.56 up or 0.21 down, so a full swell takes two frames and a full fade five; min and max
// stop it at the target.
void DragMouseMove::RampHiss() {
    engine::AudioSource* s = _audioSource.Get();
    if (!s) return;
    float v = s->Volume(), dt = engine::Time::DeltaTime();
    if (v < _hissTarget)
        s->SetVolume(std::min(_hissTarget, v + dt / HISS_ATTACK));
    else if (v > _hissTarget)
        s->SetVolume(std::max(_hissTarget, v - dt / HISS_RELEASE));
}

void DragMouseMove::OnDisable() {
    // Update does not run while disabled, so the ramp could not fade the hiss; target and volume
    // both drop to zero here.
    _hissTarget = 0.0f;
    if (engine::AudioSource* s = _audioSource.Get()) s->SetVolume(0.0f);
}

void DragMouseMove::SetVelocity(const engine::Vector2& v) {
    if (engine::Rigidbody2D* body = _sprayObject.Get()) body->velocity = v;
}

void DragMouseMove::DisableSpray() {
    if (engine::render::SpriteRenderer* cone = _spray.Get()) {
        engine::GameObject* go = cone->GetGameObject();
        if (go->ActiveSelf()) go->SetActive(false);
    }
    SetHissVolume(0.0f);
    SetVelocity({0, 0});
}

float DragMouseMove::TiltDegrees(const engine::Quaternion& a, const engine::Quaternion& b) {
    // The dot product is the cosine of half the angle. Its sign is dropped because q and -q are
    // the same rotation, and the cap at 1 keeps rounding from pushing acos out of its domain into
    // NaN.
    const float d = std::min(1.0f, std::fabs(glm::dot(a, b)));
    return 2.0f * std::acos(d) * engine::Rad2Deg;
}

// The tilt rises over the lowest eighth of the canvas. If the canvas spans y = -8 to 8, the band
// is 2 high: a touch at -6 or above gives 25, at -7 it gives 0.5 * 25 + 25 = 37.5, and at -8 it
// gives 50.
float DragMouseMove::CalculateRotation(const engine::Vector3& touch) const {
    Player::PlayerController* pc = PlayerController.Get();
    Background::BackgroundCanvas* canvas = pc ? pc->Canvas() : Background::BackgroundCanvas::Main();
    if (!canvas) return BASE_TILT;
    float min = canvas->CanvasMinPosition().y;
    float max = canvas->CanvasMaxPosition().y;
    float band = (max - min) * 0.125f;
    if (min + band < touch.y) return BASE_TILT;
    if (touch.y < min) return 0.0f;
    return (1.0f - (touch.y - min) / band) * BASE_TILT + BASE_TILT;
}

void DragMouseMove::Update() {
    // Sets this frame's hiss target before the ramp uses it. The ramp is a separate step so that
    // it still runs when UpdateSpray returns early.
    UpdateSpray();
    RampHiss();
}

void DragMouseMove::UpdateSpray() {
    Player::PlayerController* pc = PlayerController.Get();
    if (!pc || !pc->AllowInput) {
        DisableSpray();
        return;
    }

    engine::render::SpriteRenderer* cone = _spray.Get();
    if (!engine::Input::GetMouseButton(0) || pc->IsBlockingPopupVisible()) {
        SetHissVolume(0.0f);
        // The countdown runs only while the can is away from home. Once it reaches zero,
        // MoveToDefaultPlace sets the in-place flag, which closes both tests until the next spray.
        if (_noInputTimer > 0.0f && !_sprayInPlace) {
            _noInputTimer -= engine::Time::DeltaTime();
            if (cone && cone->GetGameObject()->ActiveSelf()) {
                cone->GetGameObject()->SetActive(false);
                cone->GetTransform()->SetLocalScale({0, 1, 1});
            }
            SetVelocity({0, 0});
        }
        if (_noInputTimer <= 0.0f && !_sprayInPlace) MoveToDefaultPlace(false, nullptr);
        return;
    }

    engine::Vector3 world = pc->TouchToWorld();
    // Off the canvas the can goes home without waiting for the timer. Further frames here start no
    // second flight, because MoveToDefaultPlace returns while the flag is set.
    if (pc->IsOutsidePaintableArea(world)) {
        DisableSpray();
        MoveToDefaultPlace(false, nullptr);
        return;
    }

    _noInputTimer = NO_INPUT_TIMER_DEFAULT;
    _sprayInPlace = false;
    if (cone) {
        engine::Transform* ct = cone->GetTransform();
        float x = ct->LocalScale().x;
        // Each frame closes a tenth of the remaining gap, so the width goes 0, 0.1, 0.19, 0.271
        // and nears 1 without passing it.
        if (x < 1.0f) ct->SetLocalScale({x + (1.0f - x) * 0.1f, 1, 1});
    }
    _mousePosition = world;

    // The touch lies at the camera's depth: the depth difference keeps the planar part
    // of the direction small close to the finger, so the can slows instead of overshooting.
    engine::Vector3 d = world - GetTransform()->Position();
    float len = glm::length(d);
    engine::Vector3 n = len > 1e-5f ? d / len : engine::Vector3(0, 0, 0);
    _direction = {n.x, n.y};
    SetVelocity(_sprayMoveSpeed * _direction);

    if (engine::Transform* body = _objToRotate.Get()) {
        float angle = engine::math::Clamp(CalculateRotation(world), 0.0f, MAX_TILT);
        // A flight home may still be turning the body and would overwrite the tilt set below.
        engine::Tween::Kill(body);
        engine::Quaternion target = glm::angleAxis(angle * engine::Deg2Rad, engine::Vector3(0, 0, 1));
        engine::Quaternion from = body->Rotation();
        // Both signs stand for the same rotation; flipping makes the blend take the shorter way
        // round.
        if (glm::dot(from, target) < 0) target = -target;
        float t = engine::math::Clamp01(engine::Time::DeltaTime() * 10.0f);
        // Blending shortens the quaternion, so it is brought back to unit length. A frame of 0.02
        // s covers a fifth of the way; one of 0.1 s or more lands on the target.
        engine::Quaternion next = glm::normalize(from * (1.0f - t) + target * t);
        // The easing only ever nears its target; the last fraction of a degree is taken at
        // once: each of those invisible steps was a new angle for the renderer to resample
        // the can at, for a dozen frames after every change of tilt.
        if (TiltDegrees(next, target) < TILT_SNAP) next = target;
        if (next != from) body->SetRotation(next);
    }

    if (cone && !cone->GetGameObject()->ActiveSelf()) cone->GetGameObject()->SetActive(true);
    SetHissVolume(1.0f);
}

// The flag is set as the flight starts, so SprayInPlace() is already true while the can is in the
// air. If it was set before, the call returns at once and onComplete is not called.
void DragMouseMove::MoveToDefaultPlace(bool rotateOnComplete, std::function<void()> onComplete) {
    if (_sprayInPlace) return;
    _sprayInPlace = true;
    SetHissVolume(0.0f);
    SetVelocity({0, 0});

    engine::Vector3 home = HomePosition();
    engine::Transform* can = GetTransform();
    engine::Tween::Kill(can);
    engine::Tweens::Move(can, home, MOVE_HOME_DURATION).SetEase(engine::Ease::InOutQuad);

    engine::Transform* body = _objToRotate.Get();
    // onComplete runs first and may destroy the can, so the reference is tested after it and
    // before any member is touched.
    auto landed = [this, self = engine::Ref<DragMouseMove>(this), rotateOnComplete,
                   onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        if (!rotateOnComplete || !self) return;
        Audio::HapticFeedback::Notification(Audio::HapticNotification::Warning);
        engine::Transform* b = _objToRotate.Get();
        if (!b) return;
        engine::Tweens::PunchRotation(b, {0, 0, 10}, 1.0f, 10, 1.0f).SetEase(engine::Ease::InOutQuad);
        if (_starsParticles) {
            engine::GameObject* stars = engine::Instantiate(_starsParticles, b->Position(), engine::math::Identity());
            if (stars) engine::Object::Destroy(stars, STARS_LIFETIME);
        }
    };
    if (body) {
        engine::Tween::Kill(body);
        engine::Tweens::Rotate(body, {0, 0, 0}, MOVE_HOME_DURATION)
            .SetEase(engine::Ease::InOutQuad)
            .OnComplete(std::move(landed));
    } else {
        engine::Tweens::DelayedCall(MOVE_HOME_DURATION, std::move(landed));
    }
    _noInputTimer = NO_INPUT_TIMER_DEFAULT;
}

// The first call puts the can to the side, paints it and slides it in; later calls slide it out,
// repaint it there and bring it back. Home is read before any move, because without an easel it is
// the can's current position.
void DragMouseMove::ChangeColor(const engine::Color& color) {
    engine::Transform* can = GetTransform();
    engine::Vector3 home = HomePosition();
    auto paint = [this, color] {
        if (engine::render::SpriteRenderer* r = _color.Get()) r->SetColor(color);
        if (engine::render::SpriteRenderer* r = _spray.Get()) r->SetColor(color);
    };
    if (_isVisible) {
        engine::Tween::Kill(can);
        engine::Ref<DragMouseMove> self(this);
        engine::Tweens::Move(can, home + engine::Vector3(SLIDE_OUT_DISTANCE, 0, 0), MOVE_HOME_DURATION)
            .OnComplete([this, self, paint, home] {
                // paint holds a bare pointer to the can, so this test must come before it.
                if (!self) return;
                SetLabel(LabelState::Color, false);
                paint();
                // Restores the size that Hide shrinks to zero.
                if (engine::Transform* body = _objToRotate.Get()) body->SetLocalScale(_defaultScale);
                engine::Tweens::Move(GetTransform(), home, MOVE_HOME_DURATION);
            });
        return;
    }
    _isVisible = true;
    can->SetPosition(can->Position() + engine::Vector3(SLIDE_OUT_DISTANCE, 0, 0));
    paint();
    engine::Tween::Kill(can);
    engine::Tweens::Move(can, home, MOVE_HOME_DURATION);
}

void DragMouseMove::ScaleLabel(engine::GameObject* label, float to, bool deactivateAfter) {
    if (!label) return;
    engine::Transform* t = label->GetTransform();
    engine::Tween::Kill(t);
    auto tween = engine::Tweens::Scale(t, to, LABEL_DURATION);
    if (deactivateAfter) {
        engine::Ref<engine::GameObject> ref(label);
        tween.OnComplete([ref] {
            if (engine::GameObject* g = ref.Get()) g->SetActive(false);
        });
    }
}

void DragMouseMove::SetLabel(LabelState labelState, bool withAnimation) {
    engine::GameObject* plain = _labelColor.Get();
    engine::GameObject* skin = _labelSkin.Get();
    if (!withAnimation) {
        _labelState = labelState;
        if (plain) {
            // A tween still running would go on changing the scale set here.
            engine::Tween::Kill(plain->GetTransform());
            plain->GetTransform()->SetLocalScale({1, 1, 1});
            plain->SetActive(labelState == LabelState::Color);
        }
        if (skin) {
            engine::Tween::Kill(skin->GetTransform());
            skin->GetTransform()->SetLocalScale({SKIN_LABEL_SCALE, SKIN_LABEL_SCALE, SKIN_LABEL_SCALE});
            skin->SetActive(labelState == LabelState::Skin);
        }
        return;
    }
    if (_labelState == labelState) return;
    _labelState = labelState;
    engine::GameObject* growing = labelState == LabelState::Skin ? skin : plain;
    engine::GameObject* shrinking = labelState == LabelState::Skin ? plain : skin;
    if (growing) {
        growing->GetTransform()->SetLocalScale({0, 0, 0});
        growing->SetActive(true);
        ScaleLabel(growing, labelState == LabelState::Skin ? SKIN_LABEL_SCALE : 1.0f, false);
    }
    ScaleLabel(shrinking, 0.0f, true);
}

void DragMouseMove::Hide() {
    if (engine::Transform* body = _objToRotate.Get()) engine::Tweens::Scale(body, 0.0f, 0.3f);
}

}  // namespace Game::Gameplay::Player

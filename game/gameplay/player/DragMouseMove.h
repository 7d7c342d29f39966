#pragma once
// The spray can the player sees: it rests at the easel's spray place, flies after the
// finger while spraying (through its physics body), tilts, opens its spray cone and
// hisses, and flies home a second after the finger is lifted. It wears the colour of the
// current stage and a label saying whether the stage is sprayed plain or with a pattern.
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Gameplay::Background {
class BackgroundController;
}

namespace Game::Gameplay::Player {

class PlayerController;

class DragMouseMove : public engine::Behaviour {
public:
    enum class LabelState { Color = 0, Skin = 1 };

    static constexpr float NO_INPUT_TIMER_DEFAULT = 1.0f;
    static constexpr float MOVE_HOME_DURATION = 0.5f;
    static constexpr float MAX_TILT = 50.0f;
    // Degrees from its target tilt within which the can takes the target at once.
    static constexpr float TILT_SNAP = 0.25f;
    static constexpr float SLIDE_OUT_DISTANCE = 10.0f;
    static constexpr float LABEL_DURATION = 0.3f;
    static constexpr float SKIN_LABEL_SCALE = 1.012f;
    // The hiss swells in and dies away like a real can's instead of switching.
    static constexpr float HISS_ATTACK = 0.03f, HISS_RELEASE = 0.08f;

    engine::Ref<Player::PlayerController> PlayerController;

    // --- scene references ---
    float _sprayMoveSpeed = 100.0f;
    engine::Vector3 _defaultScale{0.64f, 0.64f, 1.0f};
    engine::Ref<engine::render::SpriteRenderer> _color;
    engine::Ref<engine::render::SpriteRenderer> _spray;
    engine::Ref<engine::Transform> _objToRotate;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::ObjectTemplate _starsParticles;
    engine::Ref<engine::GameObject> _labelColor;
    engine::Ref<engine::GameObject> _labelSkin;
    // Unset: GameEngine's.
    engine::Ref<Background::BackgroundController> _backgroundController;

    void ResetSpray() { _sprayInPlace = true; }
    void SetLabel(LabelState labelState, bool withAnimation);
    void MoveToDefaultPlace(bool rotateOnComplete, std::function<void()> onComplete);
    void ChangeColor(const engine::Color& color);
    void Hide();

    // The tilt for a touch: 25 degrees, rising to 50 towards the canvas's lower edge.
    float CalculateRotation(const engine::Vector3& touchPosition) const;
    // The angle between two rotations, in degrees.
    static float TiltDegrees(const engine::Quaternion& a, const engine::Quaternion& b);

    bool SprayInPlace() const { return _sprayInPlace; }
    bool IsVisible() const { return _isVisible; }
    LabelState CurrentLabel() const { return _labelState; }
    float NoInputTimer() const { return _noInputTimer; }
    engine::Vector2 Direction() const { return _direction; }
    engine::Rigidbody2D* Body() const { return _sprayObject.Get(); }
    // The home place: the live easel's spray place.
    engine::Vector3 HomePosition() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void UpdateSpray();
    void RampHiss();
    void DisableSpray();
    void SetHissVolume(float v);
    void SetVelocity(const engine::Vector2& v);
    void ScaleLabel(engine::GameObject* label, float to, bool deactivateAfter);

    engine::Ref<engine::Rigidbody2D> _sprayObject;
    engine::Vector3 _mousePosition{0, 0, 0};
    engine::Vector2 _direction{0, 0};
    LabelState _labelState = LabelState::Color;
    float _noInputTimer = 0.0f;
    float _hissTarget = 0.0f;
    bool _isVisible = false;
    bool _sprayInPlace = true;
};

}  // namespace Game::Gameplay::Player

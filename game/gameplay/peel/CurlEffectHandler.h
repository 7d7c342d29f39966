#pragma once
// The manual peel: the folded corner (the hem) waits for the player; dragging moves the
// handle 1.3 times the finger's displacement; past 11 units (held or released) the
// stencil is thrown off along the swipe, below that a release drops the corner back.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace Game::Gameplay::Peel {

class CurlEffectController;

class CurlEffectHandler : public engine::Behaviour {
public:
    static constexpr float peelMultiplier = 6.5f;
    static constexpr float swipeDistanceToPeelTemplate = 11.0f;
    static constexpr float DRAG_FOLLOW = 0.2f;
    static constexpr float THROW_DISTANCE = 32.0f;
    static constexpr float THROW_DURATION = 0.75f;
    static constexpr float UI_BLOCK_SECONDS = 3.0f;
    static constexpr float DESTROY_DELAY = 1.0f;
    // Levels up to this index keep the peel hint until the peel completes.
    static constexpr int LAST_GUIDED_LEVEL = 2;

    engine::Ref<CurlEffectController> _controller;
    engine::Ref<engine::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> _peelLoopClip;
    std::shared_ptr<engine::AudioClip> _peelEndClip;

    bool Dragged = false;
    bool CanBeDragged = false;
    bool HandlerIsOutOfBounds = false;
    bool WhilePeeling() const { return _whilePeeling; }

    void MoveTemplateToDefault(float duration);
    void TryPeelTemplate();
    void PeelTemplate();
    engine::Vector2 GetPeelTargetPosition() const;
    void SetPeelingComplete();
    void GetStartPosition();
    void PlayPeelLoopSound(float swipeSpeed);
    void PlayEndPeelSound();

    engine::Vector2 StartPosition() const { return _startPosition; }
    float HandlerDistanceFromOrigin() const { return _handlerDistanceFromOrigin; }

protected:
    void Awake() override;
    void Update() override;

private:
    void HidePeelHint();
    static int CurrentLevelIndex();

    engine::Vector2 _startPosition{0, 0};
    engine::Vector2 _firstTouchPosition{0, 0};
    engine::Vector2 _currentTouchPosition{0, 0};
    engine::Vector2 _lastTouchPosition{0, 0};
    engine::Vector2 _lastSwipeDirection{0, 0};
    float _lastSwipeDistance = 0.0f;
    float _handlerDistanceFromOrigin = 0.0f;
    float _swipeSpeed = 0.0f;
    bool _whilePeeling = false;
    bool _firstTouch = false;
};

}  // namespace Game::Gameplay::Peel

#pragma once
// The root of a peel effect: the front and back photographs of the finished stencil,
// the curl geometry and the handle, and the authored paths an automatic peel follows.
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/path/BezierPathComponent.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/peel/UnstickType.h"

namespace Game::Gameplay::Peel {

class CurlEf;
class CurlEffectHandler;
class PathFollower;
class RemoveCompletedTemplateManager;

class CurlEffectController : public engine::Behaviour {
public:
    static constexpr const char* PEEL_SORTING_LAYER = "Template_RemoveAnim";
    static constexpr float SHORT_SPEED = 1.418f;
    static constexpr float LONG_SPEED = 3.893f;
    static constexpr float SPEED_JITTER_MIN = 0.1f;
    static constexpr float SPEED_JITTER_MAX = 0.5f;

    bool PeelingCompleted = false;

    engine::Ref<CurlEf> _curlEf;
    engine::Ref<CurlEffectHandler> _curlEffectHandler;
    engine::Ref<engine::render::SpriteRenderer> _frontSpriteRenderer;
    engine::Ref<engine::render::SpriteRenderer> _backSpriteRenderer;
    engine::Ref<engine::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> _unstickShortClip;
    std::shared_ptr<engine::AudioClip> _unstickLongClip;
    engine::Ref<PathFollower> _pathFollower;
    engine::Ref<engine::Transform> _pathContainer;
    std::vector<engine::Ref<engine::BezierPathComponent>> _paths;
    // The manager that made this effect (its photographs are freed through it).
    engine::Ref<RemoveCompletedTemplateManager> _manager;

    engine::Transform* PathContainer() const { return _pathContainer.Get(); }
    bool WhileAnim() const { return _whileAnim; }

    void Set(const engine::Vector2& position, std::shared_ptr<engine::render::Sprite> frontSprite,
             std::shared_ptr<engine::render::Sprite> backSprite);
    void Anim(UnstickType unstickType, std::function<void()> onComplete);
    void ShowHem();
    engine::BezierPathComponent* GetRandomPath() const;

    // The speed Anim chose for its path (larger is slower).
    float FollowerSpeed() const;

protected:
    void Update() override;

private:
    void _pathFollower_onPathComplete();
    bool _whileAnim = false;
};

}  // namespace Game::Gameplay::Peel

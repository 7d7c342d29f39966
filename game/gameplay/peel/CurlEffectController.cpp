/*
 * Runs one peel effect from its set-up to its end. Set places the photographs and lays the first
 * fold; then Anim starts the follower on a random path, or ShowHem leaves the corner for the
 * player to pull. PeelingCompleted carries the result to whoever polls it: the path's end sets it
 * here, while a pull by hand sets it from CurlEffectHandler.
 */
#include "game/gameplay/peel/CurlEffectController.h"

#include "engine/core/Random.h"
#include "game/audio/HapticFeedback.h"
#include "game/gameplay/peel/CurlEf.h"
#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/PathFollower.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"

namespace Game::Gameplay::Peel {

void CurlEffectController::Set(const engine::Vector2& position, std::shared_ptr<engine::render::Sprite> frontSprite,
                               std::shared_ptr<engine::render::Sprite> backSprite) {
    if (CurlEf* ef = _curlEf.Get()) ef->_Pos = {position.x, position.y, 0};
    if (auto* r = _frontSpriteRenderer.Get()) r->SetSprite(std::move(frontSprite));
    if (auto* r = _backSpriteRenderer.Get()) r->SetSprite(std::move(backSprite));
    // Comes last: it pins the curl to _Pos and tests the handle against the front sprite's bounds,
    // so both must be the new ones.
    if (CurlEf* ef = _curlEf.Get()) ef->ApplyCurl();
}

engine::BezierPathComponent* CurlEffectController::GetRandomPath() const {
    if (_paths.empty()) return nullptr;
    // The index is used unclamped, so Range must leave out its upper bound: three paths give 0 to
    // 2.
    int index = engine::Random::Range(0, static_cast<int>(_paths.size()));
    return _paths[static_cast<size_t>(index)].Get();
}

float CurlEffectController::FollowerSpeed() const {
    PathFollower* f = _pathFollower.Get();
    return f ? f->speed : 0.0f;
}

void CurlEffectController::Anim(UnstickType unstickType, std::function<void()> onComplete) {
    PathFollower* follower = _pathFollower.Get();
    engine::BezierPathComponent* path = GetRandomPath();
    if (!follower || !path) {
        // Without a path the peel cannot play; finish at once rather than leave the
        // caller waiting for a completion that never comes.
        PeelingCompleted = true;
        if (onComplete) onComplete();
        return;
    }
    follower->pathCreator.Reset(path);
    follower->distanceTravelled = 0.0f;
    follower->onPathComplete.Add([this] { _pathFollower_onPathComplete(); });
    engine::Ref<CurlEffectController> self(this);
    // Added after the clean-up listener. Only the flag needs the controller alive; onComplete is
    // called even if it is gone by then.
    follower->onPathComplete.Add([self, onComplete = std::move(onComplete)] {
        if (CurlEffectController* c = self.Get()) c->PeelingCompleted = true;
        if (onComplete) onComplete();
    });

    _whileAnim = true;
    if (auto* r = _frontSpriteRenderer.Get()) r->SetSortingLayerName(PEEL_SORTING_LAYER);
    if (auto* r = _backSpriteRenderer.Get()) r->SetSortingLayerName(PEEL_SORTING_LAYER);

    bool isShort = unstickType == UnstickType::Short;
    // A larger speed is slower: short gives 1.518 to 1.918, about 33 to 26 units a second, and
    // long 3.993 to 4.393, about 12.5 to 11.4.
    follower->speed = (isShort ? SHORT_SPEED : LONG_SPEED) + engine::Random::Range(SPEED_JITTER_MIN, SPEED_JITTER_MAX);

    if (engine::AudioSource* s = _audioSource.Get()) {
        auto clip = isShort ? _unstickShortClip : _unstickLongClip;
        if (clip) s->PlayOneShot(clip);
    }
}

void CurlEffectController::_pathFollower_onPathComplete() {
    _whileAnim = false;
    if (RemoveCompletedTemplateManager* m = _manager.Get()) m->Clear();
    engine::Object::Destroy(GetGameObject());
}

void CurlEffectController::ShowHem() {
    PeelingCompleted = false;
    // The follower is switched off so that it does not move its object during a manual peel.
    if (PathFollower* f = _pathFollower.Get()) f->SetEnabled(false);
    if (auto* r = _frontSpriteRenderer.Get()) r->SetSortingLayerName(PEEL_SORTING_LAYER);
    if (auto* r = _backSpriteRenderer.Get()) r->SetSortingLayerName(PEEL_SORTING_LAYER);
    if (CurlEffectHandler* h = _curlEffectHandler.Get()) h->MoveTemplateToDefault(0.5f);
}

void CurlEffectController::Update() {
    if (_whileAnim) Audio::HapticFeedback::Impact(Audio::HapticImpact::Light);
}

}  // namespace Game::Gameplay::Peel

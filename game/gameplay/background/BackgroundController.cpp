/*
 * Swaps easels between levels: PrepareEasel sends the current easel off to the left, builds a new
 * one at the spawn point and slides it to x = 0 while the background scrolls for the same
 * duration. The old easel has to be handed to _previousEasel first, because CreateNewEasel
 * overwrites _currentEasel. The caller's callback runs when the new easel has arrived.
 */
#include "game/gameplay/background/BackgroundController.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace Game::Gameplay::Background {

engine::Transform* BackgroundController::CurrentEasel() const {
    Easel* e = _currentEasel.Get();
    return e ? e->GetTransform() : nullptr;
}

engine::Vector3 BackgroundController::PictureSpawnPosition() const {
    if (!_pictureSpawnKnown && _easel) {
        // Built once, read, and thrown away (hidden at once, destroyed at the end of the
        // frame): the template as stored is the source of truth.
        engine::GameObject* probe = engine::Instantiate(_easel);
        if (probe) {
            probe->SetActive(false);
            Easel* e = probe->GetComponent<Easel>();
            if (e && e->Canvas()) _pictureSpawnPosition = e->Canvas()->Position();
            engine::Object::Destroy(probe);
        }
        // Set even when the probe gave no easel or canvas, so the template is built here at most
        // once and the origin is then the lasting answer. Without a template nothing is marked,
        // and a later call tries again.
        _pictureSpawnKnown = true;
    }
    return _pictureSpawnPosition;
}

void BackgroundController::PrepareEasel(std::function<void()> onComplete) {
    if (_currentEasel) DestroyPreviousEasel();
    CreateNewEasel(std::move(onComplete));
    if (_background) _background->SlideBackground(SLIDE_DURATION);
}

void BackgroundController::DestroyPreviousEasel() {
    _previousEasel = _currentEasel;
    Easel* easel = _previousEasel.Get();
    if (!easel) return;
    engine::Transform* t = easel->GetTransform();
    engine::Tween::Kill(t);
    engine::Ref<engine::GameObject> go(easel->GetGameObject());
    engine::Tweens::MoveX(t, EXIT_X, SLIDE_DURATION).OnComplete([go] {
        // Looked up again when the slide ends, so an easel that is already gone by then is
        // skipped.
        if (engine::GameObject* g = go.Get()) engine::Object::Destroy(g);
    });
}

void BackgroundController::CreateNewEasel(std::function<void()> onComplete) {
    if (!_easel) {
        engine::Log::Error("BackgroundController has no easel template");
        return;
    }
    engine::GameObject* go = engine::Instantiate(
        _easel, engine::Vector3(_easelSpawnPosition.x, _easelSpawnPosition.y, 0), engine::math::Identity());
    Easel* easel = go ? go->GetComponent<Easel>() : nullptr;
    if (!easel) {
        engine::Log::Error("The easel template has no Easel component");
        if (go) engine::Object::Destroy(go);
        return;
    }
    _currentEasel.Reset(easel);
    engine::Transform* t = go->GetTransform();
    engine::Tween::Kill(t);
    engine::Tweens::MoveX(t, 0.0f, SLIDE_DURATION).OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

}  // namespace Game::Gameplay::Background

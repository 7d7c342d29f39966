/*
 * Scrolls a row of parts endlessly by reusing them. Each slide takes the leading part off the
 * queue and moves it to the exit position, while the others shift by SLIDE_DISTANCE; once its move
 * completes, the leader jumps to the entry position and rejoins at the back.
 */
#include "game/gameplay/background/Background.h"

#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace Game::Gameplay::Background {

void Background::Setup() {
    _backgroundPartsQueue.clear();
    for (auto& part : _backgroundParts) _backgroundPartsQueue.push_back(part);
}

void Background::SlideBackground(float duration) {
    if (!_initialized) {
        Setup();
        _initialized = true;
    }
    if (_backgroundPartsQueue.empty()) return;

    engine::Ref<engine::Transform> first = _backgroundPartsQueue.front();
    _backgroundPartsQueue.pop_front();
    if (engine::Transform* t = first.Get()) {
        engine::Tween::Kill(t);
        float endX = _lastPosition ? _lastPosition->Position().x : t->Position().x;
        engine::Tweens::MoveX(t, endX, duration).OnComplete([this, first] {
            engine::Transform* piece = first.Get();
            if (!piece) return;
            if (_firstPosition) piece->SetPosition(_firstPosition->Position());
            _backgroundPartsQueue.push_back(first);
        });
    }

    // The size is fixed beforehand because the loop rotates the queue: after one full turn, parts
    // B, C stand as B, C again.
    const size_t count = _backgroundPartsQueue.size();
    for (size_t i = 0; i < count; ++i) {
        engine::Ref<engine::Transform> part = _backgroundPartsQueue.front();
        _backgroundPartsQueue.pop_front();
        _backgroundPartsQueue.push_back(part);
        if (engine::Transform* t = part.Get()) {
            engine::Tween::Kill(t);
            engine::Tweens::MoveX(t, t->Position().x - SLIDE_DISTANCE, duration);
        }
    }
}

}  // namespace Game::Gameplay::Background

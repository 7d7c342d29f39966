/*
 * Holds the runtime's tweens and moves the active ones without a parent by game or unscaled time.
 * AdvanceAll() serves both the frame hook and manual stepping, while the kill calls walk a copy of
 * the list. Entries are not removed while an update is running; ended tweens and those taken into
 * a sequence are skipped until the outermost call compacts the list.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

TweenManager::TweenManager(Runtime& runtime)
    : _runtime(runtime), _lastGameTime(Time::TimePrecise()), _lastUnscaledTime(Time::UnscaledTimePrecise()) {
    _systemId = _runtime.AddSystem(Phase::PostUpdate, [this] { Update(); });
}

TweenManager::~TweenManager() {
    // The hook captures this, so it has to go before the manager does.
    _runtime.RemoveSystem(_systemId);
    // Tweens die quietly with their runtime.
    for (auto& t : _tweens) t->Die();
}

TweenManager* TweenManager::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetService<TweenManager>() : nullptr;
}

TweenManager* TweenManager::Existing() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<TweenManager>() : nullptr;
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return;
    tween->_createdFrame = _runtime.InFrame() ? Time::FrameCount() : -1;
    _tweens.push_back(std::move(tween));
}

void TweenManager::Update() {
    const double gameTime = Time::TimePrecise();
    const double unscaledTime = Time::UnscaledTimePrecise();
    // A clock that went backwards gives a delta of 0, so tweens never run in reverse.
    const double gameDelta = std::max(0.0, gameTime - _lastGameTime);
    const double unscaledDelta = std::max(0.0, unscaledTime - _lastUnscaledTime);
    _lastGameTime = gameTime;
    _lastUnscaledTime = unscaledTime;
    AdvanceAll(gameDelta, unscaledDelta, Time::FrameCount());
}

// Tweens made outside a frame carry -1. Passing -2 keeps them from matching as just made, so they
// get the full delta.
void TweenManager::Advance(double gameDelta, double unscaledDelta) { AdvanceAll(gameDelta, unscaledDelta, -2); }

void TweenManager::AdvanceAll(double gameDelta, double unscaledDelta, int64_t frame) {
    // A counter, not a flag: a callback may call Advance() again, and the inner call must not
    // shrink the list under the outer loop.
    ++_updating;
    // By index over the tweens present now: callbacks may add tweens, which start with
    // the next frame.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, because a callback that adds a tween may reallocate the vector.
        std::shared_ptr<TweenCore> t = _tweens[i];
        if (!t->_active || t->_parent) continue;
        const bool madeThisFrame = t->_createdFrame == frame;
        // Even with 0 seconds the call matters: a tween without a delay starts here and reads its
        // start values.
        t->Advance(madeThisFrame ? 0.0 : (t->unscaled ? unscaledDelta : gameDelta));
    }
    --_updating;
    if (_updating == 0) Compact();
}

void TweenManager::Compact() {
    std::erase_if(_tweens, [](const std::shared_ptr<TweenCore>& t) { return !t->_active || t->_parent; });
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // A copy: completion callbacks may start or kill tweens.
    auto tweens = _tweens;
    for (auto& t : tweens) {
        if (!t->_active || t->_parent) continue;
        // A tween whose own target matches is killed whole and counts once; otherwise the matching
        // steps inside it are counted.
        if (t->_hasTarget && t->_targetRaw == target) {
            t->Kill(complete);
            ++count;
        } else {
            count += t->KillSteps(target, complete);
        }
    }
    if (_updating == 0) Compact();
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    // Tweens started by completion callbacks are not in this copy, so they survive the call.
    auto tweens = _tweens;
    for (auto& t : tweens) {
        if (!t->_active || t->_parent) continue;
        t->Kill(complete);
        ++count;
    }
    if (_updating == 0) Compact();
    return count;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    for (auto& t : _tweens)
        if (t->_active && !t->_parent && t->Animates(target)) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (auto& t : _tweens)
        if (t->_active && !t->_parent) ++count;
    return count;
}

}  // namespace engine

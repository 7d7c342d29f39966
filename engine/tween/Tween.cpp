/*
 * Forwards handle calls to the tween core behind them. Calls lock the weak pointer first, so the
 * core can't be freed halfway, and do nothing or answer false or zero when it is gone. Changes to
 * delay and loops also pass a check that refuses them once the tween has started or has a parent.
 * The static calls use no handle: they ask the current runtime's manager, if there is one.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Started means past the delay. A tween that has waited 0.3 s of a 0.5 s delay still takes a new
// delay, and the 0.3 s count towards it.
bool TimingLocked(const std::shared_ptr<TweenCore>& t, const char* what) {
    if (t->IsStarted() || t->Parent()) {
        Log::Warning(std::string("A tween's ") + what + " can't change once it has started or joined a sequence");
        return true;
    }
    return false;
}
}  // namespace

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (auto t = Core()) {
        t->ease = ease;
        // Eased() prefers a curve over the ease, so a curve left here would hide the new setting.
        t->curve = nullptr;
        t->overshootOrAmplitude = overshootOrAmplitude;
        t->period = period;
    }
    return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
    if (auto t = Core()) t->curve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto t = Core(); t && !TimingLocked(t, "delay")) t->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto t = Core(); t && !TimingLocked(t, "loops")) {
        // Any negative count becomes -1 and 0 becomes 1, so SetLoops(-5) is endless and
        // SetLoops(0) plays once.
        t->loops = loops < 0 ? -1 : std::max(loops, 1);
        t->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto t = Core()) t->relative = relative;
    return *this;
}

Tween& Tween::From(bool relative) {
    // The base ApplyFrom() returns false, so a kind of tween that doesn't override it ends up at
    // this warning.
    if (auto t = Core(); t && !t->ApplyFrom(relative)) Log::Warning("From() needs a value tween that has not started");
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (auto t = Core()) t->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto t = Core()) t->SetTarget(target);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto t = Core()) t->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto t = Core()) t->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto t = Core()) t->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto t = Core()) t->onComplete = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (auto t = Core()) t->SetPlaying(false);
}

void Tween::Play() {
    if (auto t = Core()) t->SetPlaying(true);
}

void Tween::Complete() {
    if (auto t = Core()) t->Complete();
}

void Tween::Kill(bool complete) {
    if (auto t = Core()) t->Kill(complete);
}

bool Tween::IsActive() const {
    auto t = Core();
    return t && t->IsActive();
}

bool Tween::IsPlaying() const {
    auto t = Core();
    return t && t->IsPlaying();
}

bool Tween::IsComplete() const {
    auto t = Core();
    return t && t->IsComplete();
}

float Tween::Duration(bool includeLoops) const {
    auto t = Core();
    if (!t) return 0.0f;
    // With loops included, an endless tween answers infinity.
    return static_cast<float>(includeLoops ? t->FullDuration() : t->duration);
}

float Tween::Elapsed() const {
    auto t = Core();
    return t ? static_cast<float>(t->Elapsed()) : 0.0f;
}

int Tween::CompletedLoops() const {
    auto t = Core();
    return t ? t->CompletedLoops() : 0;
}

PredicateAwaiter Tween::WaitForCompletion() const {
    // Captures the weak pointer, so waiting doesn't keep the core alive and the handle itself may
    // go away first. Completion is tested besides activity because a step of a sequence stays
    // active after it completes.
    return Until([w = _core] {
        auto t = w.lock();
        return !t || !t->IsActive() || t->IsComplete();
    });
}

int Tween::Kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->Kill(target, complete) : 0;
}

int Tween::KillAll(bool complete) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->KillAll(complete) : 0;
}

bool Tween::IsTweening(const Object* target) {
    TweenManager* m = TweenManager::Existing();
    return m && m->IsTweening(target);
}

}  // namespace engine

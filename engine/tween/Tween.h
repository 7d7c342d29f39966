#pragma once
// A handle to a running tween. Handles are weak: they stay safe to keep and call after
// the tween has ended (then every call does nothing and the queries answer "not
// active"). Settings chain:
//   Tweens::Move(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(done);
// Timing settings (delay, loops) belong to the tween before it starts or joins a
// sequence; later changes are ignored.
#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenCore> core) : _core(std::move(core)) {}

    Tween& SetEase(Ease ease, float overshootOrAmplitude = -1.0f, float period = 0.0f);
    Tween& SetEase(EaseCurve curve);
    Tween& SetDelay(float seconds);
    // loops: number of passes, -1 for endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is added to the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    // Plays from the given end value to the current value; the start is applied at once.
    Tween& From(bool relative = false);
    // Runs on unscaled time: keeps going while the game's time scale is 0.
    Tween& SetUnscaledTime(bool unscaled = true);
    // Sets the object that Tween::Kill(target) and IsTweening(target) find this tween by.
    Tween& SetTarget(const Object* target);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);

    void Pause();
    void Play();
    // Jumps to the end value and fires OnComplete once (an endless tween finishes its
    // current pass).
    void Complete();
    // Ends the tween; with complete, it first jumps to its end and fires OnComplete.
    void Kill(bool complete = false);

    bool IsValid() const { return !_core.expired(); }
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;
    float Elapsed() const;
    int CompletedLoops() const;

    // For a routine: co_await tween.WaitForCompletion(); resumes once the tween has
    // completed or ended in any other way.
    PredicateAwaiter WaitForCompletion() const;

    // Kills every tween animating target (also steps of sequences); returns how many.
    static int Kill(const Object* target, bool complete = false);
    template <typename T>
    static int Kill(const T* target, bool complete = false) {
        return Kill(dynamic_cast<const Object*>(target), complete);
    }
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    template <typename T>
    static bool IsTweening(const T* target) {
        return IsTweening(dynamic_cast<const Object*>(target));
    }

    std::shared_ptr<TweenCore> Core() const { return _core.lock(); }

protected:
    std::weak_ptr<TweenCore> _core;
};

}  // namespace engine

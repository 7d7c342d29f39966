#pragma once
// Runs the tweens of one runtime. Created on first use through
// Runtime::GetService<TweenManager>(); it hooks itself into the frame's PostUpdate phase,
// so tweens advance once per frame after Update and the routines and before LateUpdate:
// a value a routine set in this frame is overridden by a running tween of it.
//
// Each tween advances by the frame's game time (scaled), or unscaled time when asked.
// A tween made during a frame reads its start values in that frame's tween update but
// advances only from the next frame on, so its running time is the time passed since it
// was made, as for Wait() in a routine.
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class TweenManager : public RuntimeService {
public:
    explicit TweenManager(Runtime& runtime);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the current runtime, created if needed; nullptr without a runtime.
    static TweenManager* Current();
    // The manager of the current runtime if it exists already.
    static TweenManager* Existing();

    // Takes a new tween into the manager; it runs from now on.
    void Add(std::shared_ptr<TweenCore> tween);

    // One frame: advances every running tween by the time passed since the last frame.
    void Update();
    // Advances every running tween by the given times, outside the frame loop.
    void Advance(double gameDelta, double unscaledDelta);

    // Kills the tweens animating target (also steps of sequences); returns how many.
    int Kill(const Object* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Object* target) const;
    // Tweens running on their own (a sequence counts once).
    int ActiveCount() const;

private:
    void AdvanceAll(double gameDelta, double unscaledDelta, int64_t frame);
    void Compact();

    Runtime& _runtime;
    int _systemId = 0;
    std::vector<std::shared_ptr<TweenCore>> _tweens;
    double _lastGameTime = 0;
    double _lastUnscaledTime = 0;
    int _updating = 0;
};

}  // namespace engine

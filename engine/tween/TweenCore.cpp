/*
 * Moves one tween through its delay, passes and completion. Advance() uses up the delay and gives
 * the time left over to Goto(), which turns it into a pass and a time within that pass, stores
 * both, then renders and fires callbacks. Complete() and Kill() reach the end through the same
 * Goto(). Callbacks may end the tween, so _active is checked again between them. The base Die()
 * only clears that flag; the object stays until its owner lets go of it.
 */
#include "engine/tween/TweenCore.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

void TweenCore::SetTarget(const Object* target) {
    // The raw pointer serves comparisons in lookups; the weak one tells whether the object still
    // exists.
    _targetRaw = target;
    _hasTarget = target != nullptr;
    _target = target ? target->weak_from_this() : std::weak_ptr<const Object>();
}

bool TweenCore::TargetGone() const {
    // Having no target is different from having lost one: a timer without a target must keep
    // running.
    if (!_hasTarget) return false;
    auto t = _target.lock();
    return !t || !t->IsAlive();
}

double TweenCore::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * std::max(loops, 1);
}

float TweenCore::Eased(float t) const {
    if (curve) {
        // The curve is asked only strictly between 0 and 1. The ends are fixed, so the eased value
        // starts at 0 and ends at 1 whatever the curve returns there.
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        return curve(t);
    }
    return EvaluateEase(ease, t, overshootOrAmplitude, period);
}

float TweenCore::PassTime(int loop, double local) const {
    // A zero duration counts as a finished pass. On a yoyo with duration 2, 0.5 s into pass 1
    // gives 0.25, mirrored to 0.75.
    double t = duration > 0 ? local / duration : 1.0;
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0 - t;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void TweenCore::Advance(double dt) {
    if (!_active || !_playing) return;
    if (TargetGone()) {
        Die();
        return;
    }
    if (!_delayDone) {
        _elapsedDelay += dt;
        if (_elapsedDelay + TIME_EPSILON < delay) return;
        // Time beyond the delay isn't lost: with a delay of 0.5 s, 0.48 s waited and a dt of 0.05
        // s, the tween moves by 0.03 s at once.
        dt = std::max(0.0, _elapsedDelay - delay);
        _delayDone = true;
    }
    Goto(_full + dt, true);
}

void TweenCore::Goto(double full, bool callbacks, bool forceFinish) {
    if (!_active) return;
    if (TargetGone()) {
        Die();
        return;
    }
    // Keep this tween alive while its own callbacks run (they may kill it).
    auto self = shared_from_this();
    if (!_started) {
        _started = true;
        Startup();
        if (!_active) return;
        if (callbacks && onStart) {
            onStart();
            if (!_active) return;
        }
    }

    const int passes = std::max(loops, 1);
    const double total = FullDuration();
    bool finish = forceFinish || full + TIME_EPSILON >= total;
    int loop = 0;
    double local = 0;
    if (forceFinish && loops < 0) {
        // An endless tween finishes the pass it is in.
        loop = _loop;
        local = duration;
        full = duration * (loop + 1);
    } else if (finish) {
        full = total;
        loop = passes - 1;
        local = duration;
    } else {
        full = std::max(0.0, full);
        if (duration > 0) {
            // With duration 2, full 5 gives pass 2 and local 1. A position within the tolerance of
            // a pass end moves to the start of the next pass, so that pass is counted as completed
            // now and not a frame later.
            loop = static_cast<int>(std::floor(full / duration));
            local = full - loop * duration;
            if (duration - local < TIME_EPSILON) {
                ++loop;
                local = 0;
            }
        }
    }

    const int prevLoop = _loop;
    const double prevLocal = _local;
    const int prevCompleted = _completedLoops;
    // Stored before rendering and callbacks, so a callback that queries the handle sees the new
    // position.
    _full = full;
    _loop = loop;
    _local = local;
    _completedLoops = finish ? (loops < 0 ? loop + 1 : passes) : loop;

    Render(prevLoop, prevLocal, loop, local, callbacks);
    if (!_active) return;
    if (callbacks) {
        if (onUpdate) {
            onUpdate();
            if (!_active) return;
        }
        if (onStepComplete) {
            // Fires once for each pass finished by this move: going from 1 to 3 completed passes
            // fires twice, and moving back fires nothing.
            for (int i = prevCompleted; i < _completedLoops && _active; ++i) onStepComplete();
            if (!_active) return;
        }
    }
    if (!finish) {
        _complete = false;  // a sequence moving back un-finishes its steps
        return;
    }
    // A move to the end of an already complete step must not fire onComplete again.
    if (_complete) return;
    _complete = true;
    if (callbacks && onComplete) onComplete();
    // A tween on its own ends when it completes; steps of a sequence stay for its loops.
    if (!_parent) Die();
}

void TweenCore::Render(int, double, int loop, double local, bool) { ApplyAt(PassTime(loop, local)); }

void TweenCore::Rewind() {
    // _started stays true, so Startup() doesn't run again and the next loop uses the start values
    // already read.
    if (!_started) return;
    _full = 0;
    _loop = 0;
    _local = 0;
    _completedLoops = 0;
    _complete = false;
    if (!TargetGone()) ApplyAt(0.0f);
}

void TweenCore::Complete() {
    if (!_active || _complete) return;
    if (_parent) {
        Log::Warning("A tween inside a sequence can't be completed on its own; complete the sequence");
        return;
    }
    _delayDone = true;
    Goto(loops < 0 ? _full : FullDuration(), true, true);
}

void TweenCore::Kill(bool complete) {
    if (!_active) return;
    if (complete) {
        if (_parent) {
            // A step jumps to its own end; the sequence goes on without it.
            Goto(_full, true, true);
        } else {
            Complete();
        }
    }
    Die();
}

void TweenCore::Die() { _active = false; }

bool TweenCore::ApplyFrom(bool) { return false; }

}  // namespace engine

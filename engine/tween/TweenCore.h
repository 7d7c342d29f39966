#pragma once
// The state and timing of one tween, shared by every kind of tween (property tweens,
// punches, sequences). Game code holds Tween handles, never these; the tween manager (or
// the sequence a tween was added to) owns them.
//
// Time model: a tween first waits out its delay, then runs `loops` passes of `duration`
// seconds each (a yoyo pass runs backwards). Its position is kept in seconds since the
// delay ended, in double precision; a position within 1e-6 s of the end counts as the end,
// the same tolerance the routine scheduler uses for Wait(), so a tween of d seconds and a
// Wait(d) started in the same frame finish in the same frame.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,  // each pass starts again from the start value
    Yoyo,     // passes alternate forwards and backwards
};

class SequenceCore;
class TweenManager;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    static constexpr double TIME_EPSILON = 1e-6;

    TweenCore() = default;
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // --- settings (changed through the Tween handle) ---
    double duration = 0;
    double delay = 0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshootOrAmplitude = -1.0f;  // negative: the curve's default
    float period = 0.0f;
    EaseCurve curve;  // when set, replaces `ease`
    bool unscaled = false;
    bool relative = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

    // The object whose property is animated. Held weakly: once it is destroyed the tween
    // dies without touching it again and without calling any callback.
    void SetTarget(const Object* target);
    const Object* Target() const { return _targetRaw; }
    bool TargetGone() const;

    bool IsActive() const { return _active; }
    bool IsPlaying() const { return _active && _playing; }
    bool IsStarted() const { return _started; }
    bool IsComplete() const { return _complete; }
    bool IsPaused() const { return !_playing; }
    SequenceCore* Parent() const { return _parent; }
    // duration x loops; infinite for endless loops.
    double FullDuration() const;
    // Seconds run since the delay ended, over all loops.
    double Elapsed() const { return _full; }
    int CompletedLoops() const { return _completedLoops; }

    void SetPlaying(bool playing) { _playing = playing; }

    // Advances a tween that runs on its own by dt seconds: the delay first, then the
    // tween itself.
    void Advance(double dt);
    // Moves to `full` seconds past the delay. Reads the start values first when the
    // tween has not started yet. Callbacks fire only when asked.
    void Goto(double full, bool callbacks, bool forceFinish = false);
    // Jumps to the end (the end of the current pass for endless loops), fires the
    // completion callback once and ends the tween.
    void Complete();
    // Ends the tween; with complete, jumps to the end and fires OnComplete first.
    virtual void Kill(bool complete);
    // Ends the tween at once, without callbacks and without touching the target.
    virtual void Die();

    // Turns the tween into a "from" tween: its end value becomes the start (added to the
    // current value when relative), the current value becomes the end, and the start is
    // applied at once. Ignored once started; not every kind of tween supports it.
    virtual bool ApplyFrom(bool relativeFrom);

    // Whether this tween or, for a sequence, one of its steps animates `target`.
    virtual bool Animates(const Object* target) const { return _targetRaw == target && _hasTarget; }
    // Kills the steps of a sequence that animate `target`; returns how many.
    virtual int KillSteps(const Object* /*target*/, bool /*complete*/) { return 0; }

protected:
    float Eased(float t) const;
    // Reads the start values; runs once, when the tween first moves.
    virtual void Startup() {}
    // Sets the property for the normalised time t in 0..1 of a forward pass.
    virtual void ApplyAt(float t) = 0;
    // Renders the move from one loop position to another. Property tweens just apply
    // the new position; sequences walk their steps in between.
    virtual void Render(int prevLoop, double prevLocal, int loop, double local, bool callbacks);
    // Puts a started tween back to its start, without callbacks (sequence loops).
    virtual void Rewind();
    // Normalised time of a loop position, mirrored on the backward passes of a yoyo.
    float PassTime(int loop, double local) const;

    bool _active = true;

private:
    friend class SequenceCore;
    friend class TweenManager;

    const Object* _targetRaw = nullptr;
    std::weak_ptr<const Object> _target;
    bool _hasTarget = false;

    bool _playing = true;
    bool _started = false;
    bool _complete = false;
    bool _delayDone = false;
    double _elapsedDelay = 0;
    double _full = 0;   // seconds since the delay ended
    int _loop = 0;      // current pass
    double _local = 0;  // seconds into the current pass
    int _completedLoops = 0;
    SequenceCore* _parent = nullptr;
    int64_t _createdFrame = -1;  // the frame it was made in, -1 outside a frame
};

}  // namespace engine

#pragma once
// A sequence: tweens and callbacks placed on one timeline and played as a single tween.
//   Append(t)        after everything placed so far (its delay shifts it further)
//   Join(t)          together with the last placed step (starting at that step's delayed start)
//   Insert(time, t)  at a time
//   AppendInterval / PrependInterval, AppendCallback / InsertCallback
// The sequence owns its steps: they don't run on their own, and killing the sequence
// kills them. End values are fixed when a step is made (when the sequence is built); a
// step reads its start value when the timeline reaches it, so it continues from where
// the steps before it left the property. Endless loops of a step count as one pass.
// A sequence eases linearly unless told otherwise. It can't change once it has started.
#include <functional>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;
    // A new, empty sequence in the current runtime's tween manager.
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    // The chainable settings again, returning the sequence.
    Sequence& SetEase(Ease ease, float overshootOrAmplitude = -1.0f, float period = 0.0f) {
        Tween::SetEase(ease, overshootOrAmplitude, period);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetUnscaledTime(bool unscaled = true) {
        Tween::SetUnscaledTime(unscaled);
        return *this;
    }
    Sequence& SetTarget(const Object* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& OnStart(std::function<void()> callback) {
        Tween::OnStart(std::move(callback));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> callback) {
        Tween::OnUpdate(std::move(callback));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> callback) {
        Tween::OnStepComplete(std::move(callback));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> callback) {
        Tween::OnComplete(std::move(callback));
        return *this;
    }

    // Start and end of every step in time order.
    std::vector<SequenceCore::StepTiming> Timeline() const;

private:
    explicit Sequence(std::weak_ptr<TweenCore> core) : Tween(std::move(core)) {}
    std::shared_ptr<SequenceCore> Seq() const { return std::static_pointer_cast<SequenceCore>(Core()); }
};

}  // namespace engine

#pragma once
// The timeline behind a Sequence handle: steps (tweens and callbacks) placed at times,
// played as one tween. The sequence owns its steps; they never run on their own.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

class SequenceCore : public TweenCore {
public:
    SequenceCore();

    // Placement. A step's own delay moves its start later; "the last placed step" is
    // where Join puts the next one, so a joined step starts with the delayed start of
    // the step it joins. Each returns false (and logs why) when the tween can't be
    // added: already started, already in a sequence, dead, or the sequence has started.
    bool Append(const std::shared_ptr<TweenCore>& tween);
    bool Join(const std::shared_ptr<TweenCore>& tween);
    bool Insert(double atTime, const std::shared_ptr<TweenCore>& tween);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);
    bool AppendCallback(std::function<void()> callback);
    bool InsertCallback(double atTime, std::function<void()> callback);

    struct StepTiming {
        double start;
        double end;
        bool isCallback;
    };
    // Start and end of every step in time order, for tools and tests.
    std::vector<StepTiming> Timeline() const;

    void Die() override;
    bool Animates(const Object* target) const override;
    int KillSteps(const Object* target, bool complete) override;

protected:
    void ApplyAt(float) override {}
    void Render(int prevLoop, double prevLocal, int loop, double local, bool callbacks) override;
    void Rewind() override;

private:
    struct Step {
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
        double start = 0;
        double end = 0;
        bool fired = false;
    };
    bool CanChange(const char* what) const;
    bool CanTake(const std::shared_ptr<TweenCore>& tween) const;
    void Place(double atTime, const std::shared_ptr<TweenCore>& tween);
    void AddStep(Step step);
    double Position(int loop, double local) const;
    void RenderSpan(double from, double to, bool callbacks);
    void RewindSteps();
    void FinishSteps();

    std::vector<Step> _steps;  // sorted by start; equal starts keep their insertion order
    double _lastPlaced = 0;
};

}  // namespace engine

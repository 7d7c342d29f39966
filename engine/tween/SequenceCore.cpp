/*
 * Keeps steps sorted by start time and plays them by moving a position along that timeline.
 * Placing a tween fixes its start and end, and changes are refused once playing has begun. Render
 * splits a move into one span per loop, Position maps loop time to the timeline, and RenderSpan
 * brings the steps to that point. Steps are driven through Goto, and running forwards in order or
 * backwards in reverse lets several steps share a property.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

SequenceCore::SequenceCore() { ease = Ease::Linear; }

bool SequenceCore::CanChange(const char* what) const {
    if (!IsActive()) return false;
    if (IsStarted()) {
        Log::Warning(std::string("A sequence can't be changed once it has started (") + what + " ignored)");
        return false;
    }
    return true;
}

bool SequenceCore::CanTake(const std::shared_ptr<TweenCore>& tween) const {
    if (!CanChange("adding a tween")) return false;
    if (!tween || !tween->IsActive()) {
        Log::Warning("A sequence can't take a tween that has ended");
        return false;
    }
    if (tween.get() == this) {
        Log::Warning("A sequence can't contain itself");
        return false;
    }
    if (tween->Parent()) {
        Log::Warning("A tween can be in one sequence only");
        return false;
    }
    if (tween->IsStarted()) {
        Log::Warning("A sequence can't take a tween that has already started");
        return false;
    }
    // Walks up through the sequences that contain this one. If A holds B, appending A to B is
    // refused, since the two would drive each other without end.
    for (const SequenceCore* p = Parent(); p; p = p->Parent())
        if (p == tween.get()) {
            Log::Warning("A sequence can't contain a sequence it is part of");
            return false;
        }
    return true;
}

void SequenceCore::AddStep(Step step) {
    // Inserting after steps with an equal start keeps them in the order they were added. The start
    // and end are read before the step is moved from.
    auto at = std::upper_bound(_steps.begin(), _steps.end(), step.start,
                               [](double t, const Step& s) { return t < s.start; });
    duration = std::max(duration, step.end);
    _steps.insert(at, std::move(step));
}

// At time 2, a tween with delay 0.5 and a full duration of 1 takes up 2.5 to 3.5. The loop count
// has to be settled before FullDuration is asked, as the result fixes the step's end.
void SequenceCore::Place(double atTime, const std::shared_ptr<TweenCore>& tween) {
    // The step's delay becomes part of its place on the timeline.
    const double start = std::max(0.0, atTime) + std::max(0.0, tween->delay);
    tween->delay = 0;
    tween->_delayDone = true;
    if (tween->loops < 0) tween->loops = 1;  // an endless step would never let the sequence end
    tween->_parent = this;
    // Join starts here. Callbacks and appended intervals leave it alone, so a Join after them
    // still goes with the last placed tween.
    _lastPlaced = start;
    Step s;
    s.tween = tween;
    s.start = start;
    s.end = start + tween->FullDuration();
    AddStep(std::move(s));
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
    if (!CanTake(tween)) return false;
    Place(duration, tween);
    return true;
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
    if (!CanTake(tween)) return false;
    Place(_lastPlaced, tween);
    return true;
}

bool SequenceCore::Insert(double atTime, const std::shared_ptr<TweenCore>& tween) {
    if (!CanTake(tween)) return false;
    Place(atTime, tween);
    return true;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (!CanChange("an interval")) return false;
    // A gap has no step of its own: the longer duration is simply where the next Append begins.
    duration += std::max(0.0, seconds);
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (!CanChange("an interval")) return false;
    seconds = std::max(0.0, seconds);
    // Shifting all steps by the same amount keeps the list sorted.
    for (auto& s : _steps) {
        s.start += seconds;
        s.end += seconds;
    }
    _lastPlaced += seconds;
    duration += seconds;
    return true;
}

bool SequenceCore::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration, std::move(callback));
}

bool SequenceCore::InsertCallback(double atTime, std::function<void()> callback) {
    if (!CanChange("a callback")) return false;
    Step s;
    s.callback = std::move(callback);
    // A callback has no length, but one placed past the end still lengthens the sequence.
    s.start = s.end = std::max(0.0, atTime);
    AddStep(std::move(s));
    return true;
}

std::vector<SequenceCore::StepTiming> SequenceCore::Timeline() const {
    std::vector<StepTiming> out;
    out.reserve(_steps.size());
    for (auto& s : _steps) out.push_back({s.start, s.end, !s.tween});
    return out;
}

// Yoyo mirrors odd loops before easing, so the way back follows the same curve. With duration 4, a
// local time of 1 in loop 1 gives 0.25, mirrored to 0.75, so position 3 under linear ease.
double SequenceCore::Position(int loop, double local) const {
    double t = duration > 0 ? local / duration : 1.0;
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0 - t;
    t = std::clamp(t, 0.0, 1.0);
    // Eased works in float, so plain linear timelines skip it and keep double precision.
    if (curve || ease != Ease::Linear) t = Eased(static_cast<float>(t));
    return t * duration;
}

void SequenceCore::Render(int prevLoop, double prevLocal, int loop, double local, bool callbacks) {
    const bool forward = loop > prevLoop || (loop == prevLoop && local >= prevLocal);
    if (forward) {
        // Loops jumped over in one update are still played. With duration 2, going from 1.5 in
        // loop 0 to 0.5 in loop 2 renders 1.5 to 2, 0 to 2 and 0 to 0.5. A callback may kill the
        // sequence, hence the IsActive test.
        for (int l = prevLoop; l <= loop && IsActive(); ++l) {
            if (l > prevLoop) {
                if (loopType == LoopType::Restart) {
                    RewindSteps();
                } else {
                    // Without a restart the steps keep their values, and only the callbacks are
                    // made ready to fire again.
                    for (auto& s : _steps) s.fired = false;
                }
            }
            const double a = l == prevLoop ? prevLocal : 0.0;
            const double b = l == loop ? local : duration;
            RenderSpan(Position(l, a), Position(l, b), callbacks);
        }
    } else {
        // Only a sequence inside a yoyo sequence moves back.
        for (int l = prevLoop; l >= loop && IsActive(); --l) {
            // Going back into an earlier restarted loop enters it at its end, so the steps must
            // first stand at their end values.
            if (l < prevLoop && loopType == LoopType::Restart) FinishSteps();
            const double a = l == prevLoop ? prevLocal : duration;
            const double b = l == loop ? local : 0.0;
            RenderSpan(Position(l, a), Position(l, b), false);
        }
    }
}

// `from` only decides the direction. Forwards, the steps begun by `to` are brought up to date, so
// one that starts and ends within a single update still reaches its end.
void SequenceCore::RenderSpan(double from, double to, bool callbacks) {
    if (to >= from) {
        // Forwards in time order, so a step starts from where the earlier ones left
        // its property.
        for (size_t i = 0; i < _steps.size() && IsActive(); ++i) {
            Step& s = _steps[i];
            if (s.start > to + TIME_EPSILON) break;
            if (!s.tween) {
                if (!s.fired) {
                    // Marked even when callbacks are off, so a callback passed over silently
                    // doesn't fire later in the same loop.
                    s.fired = true;
                    if (callbacks && s.callback) s.callback();
                }
                continue;
            }
            TweenCore* t = s.tween.get();
            if (!t->IsActive()) continue;
            const double length = s.end - s.start;
            const double at = std::min(to - s.start, length);
            // A finished step is left alone unless the position lies inside it again, so it
            // doesn't keep writing its property.
            if (t->IsComplete() && at + TIME_EPSILON >= length) continue;
            t->Goto(at, callbacks);
        }
    } else {
        // Latest first, so the earliest step has the last word on a shared property. Steps that
        // lie wholly after `to` are clamped to their own time 0.
        for (size_t i = _steps.size(); i-- > 0 && IsActive();) {
            Step& s = _steps[i];
            if (!s.tween) {
                if (s.start > to + TIME_EPSILON) s.fired = false;
                continue;
            }
            TweenCore* t = s.tween.get();
            if (!t->IsActive() || !t->IsStarted()) continue;
            const double at = std::clamp(to - s.start, 0.0, s.end - s.start);
            if (at == t->Elapsed()) continue;
            t->Goto(at, false);
        }
    }
}

void SequenceCore::RewindSteps() {
    // Reverse order matters for steps on one property: if one goes 0 to 5 and the next 5 to 9,
    // undoing the second first leaves 0.
    for (size_t i = _steps.size(); i-- > 0;) {
        Step& s = _steps[i];
        s.fired = false;
        if (s.tween && s.tween->IsActive()) s.tween->Rewind();
    }
}

void SequenceCore::FinishSteps() {
    // Forward order lets the latest step win. Callbacks are marked as fired without being called.
    for (auto& s : _steps) {
        s.fired = true;
        if (s.tween && s.tween->IsActive() && s.tween->IsStarted()) s.tween->Goto(s.end - s.start, false);
    }
}

void SequenceCore::Rewind() {
    if (!IsStarted()) return;
    TweenCore::Rewind();
    RewindSteps();
}

void SequenceCore::Die() {
    // Ending itself first makes IsActive false, which stops a Render loop that is still under way.
    TweenCore::Die();
    for (auto& s : _steps)
        if (s.tween) s.tween->Die();
}

bool SequenceCore::Animates(const Object* target) const {
    if (TweenCore::Animates(target)) return true;
    for (auto& s : _steps)
        if (s.tween && s.tween->IsActive() && s.tween->Animates(target)) return true;
    return false;
}

// A matching step counts as one, even if it is a sequence with several steps; otherwise the search
// goes on inside it. Killed steps stay in the list and are passed over when rendering, so the
// timing of the others doesn't change.
int SequenceCore::KillSteps(const Object* target, bool complete) {
    int count = 0;
    for (auto& s : _steps) {
        if (!s.tween || !s.tween->IsActive()) continue;
        if (s.tween->Target() == target) {
            s.tween->Kill(complete);
            ++count;
        } else {
            count += s.tween->KillSteps(target, complete);
        }
    }
    return count;
}

}  // namespace engine

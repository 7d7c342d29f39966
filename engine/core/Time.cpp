/*
 * Static frame clock: Advance adds one clamped frame to both the scaled and unscaled times, and
 * Reset restores the starting values.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::Reset() {
    _deltaTime = _unscaledDeltaTime = _time = _unscaledTime = 0;
    _frameCount = 0;
    _timeScale = 1.0f;
    _fixedDeltaTime = 0.02f;
    _inFixedStep = false;
    _targetFrameRate = 60;
}

void Time::Advance(double unscaledDelta) {
    // A 2 s stall counts as 1/3 s, in unscaled time too.
    unscaledDelta = std::clamp(unscaledDelta, 0.0, MAXIMUM_DELTA_TIME);
    ++_frameCount;
    _unscaledDeltaTime = unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _time += _deltaTime;
    _unscaledTime += unscaledDelta;
}

}  // namespace engine

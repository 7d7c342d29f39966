#pragma once
// Frame time and game time. The runtime advances these once per frame; game code reads
// them. Game time is scaled by TimeScale; unscaled time is not.
#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime() { return static_cast<float>(_deltaTime); }
    static float UnscaledDeltaTime() { return static_cast<float>(_unscaledDeltaTime); }
    static float GetTime() { return static_cast<float>(_time); }
    static double TimePrecise() { return _time; }
    static float UnscaledTime() { return static_cast<float>(_unscaledTime); }
    static double UnscaledTimePrecise() { return _unscaledTime; }
    static int64_t FrameCount() { return _frameCount; }
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { _fixedDeltaTime = dt > 0 ? dt : _fixedDeltaTime; }
    // True while the fixed-step phase runs; DeltaTime() then returns the fixed step.
    static bool InFixedStep() { return _inFixedStep; }
    static int TargetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    // Largest delta a single frame may report (long stalls are clamped to it).
    static constexpr double MAXIMUM_DELTA_TIME = 1.0 / 3.0;

private:
    friend class Runtime;
    static void Reset();
    static void Advance(double unscaledDelta);
    static inline double _deltaTime = 0;
    static inline double _unscaledDeltaTime = 0;
    static inline double _time = 0;
    static inline double _unscaledTime = 0;
    static inline int64_t _frameCount = 0;
    static inline float _timeScale = 1.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline bool _inFixedStep = false;
    static inline int _targetFrameRate = 60;
};

}  // namespace engine

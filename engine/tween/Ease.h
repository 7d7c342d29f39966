#pragma once
// Easing curves: map a tween's normalised time (0..1) to its progress. The standard set
// of Penner's curves; every curve starts exactly at 0 and ends exactly at 1.
#include <functional>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// A curve of our own: normalised time in, progress out.
using EaseCurve = std::function<float(float)>;

// Default overshoot of the back curves (about 10 % past the end).
constexpr float DEFAULT_BACK_OVERSHOOT = 1.70158f;

// overshootOrAmplitude: the back curves' overshoot, or the elastic curves' amplitude
// (values below 1 mean the plain amplitude 1). period: the elastic curves' period in
// normalised time; 0 picks the usual 0.3 (0.45 for in-out). Negative overshoot means
// "the default of the curve".
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = -1.0f, float period = 0.0f);

const char* EaseName(Ease ease);

}  // namespace engine

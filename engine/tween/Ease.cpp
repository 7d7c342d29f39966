/*
 * Turns a tween's time into progress with one closed-form formula per curve. EvaluateEase deals
 * with both ends of the range first, so the formulas in the switch only have to hold between 0 and
 * 1. Bounce and elastic curves share the helpers above it, and in-out curves run a half-size copy
 * of the in shape and then of the out shape, meeting at 0.5. There is no state, so calls may come
 * in any order.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float PI_F = 3.14159265358979323846f;
constexpr float HALF_PI = PI_F * 0.5f;
constexpr float TWO_PI = PI_F * 2.0f;

// Four parabolas that meet at height 1, because 7.5625 is 2.75 squared. The first reaches 1 at t =
// 1/2.75. The second is centred on 1.5/2.75 with its low point at 0.75, and half a unit to either
// side adds 0.25, which gives 1 again.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The out curve turned round in both time and value.
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// Amplitude a and phase shift s of the elastic curves for period p.
void ElasticShape(float amplitude, float p, float& a, float& s) {
    // asin(1/a) has no result for a below 1, so smaller amplitudes are raised to 1. There asin
    // gives a quarter turn, hence p / 4.
    if (amplitude < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        a = amplitude;
        // Chosen so that a * sin(-s * TWO_PI / p) is -1, which makes the out curve begin at 0.
        // Amplitude 2 gives asin(0.5), a twelfth of a turn, so s = p / 12.
        s = p / TWO_PI * std::asin(1.0f / a);
    }
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
    // Exact ends for every curve: a finished tween lands exactly on its end value.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // One argument serves two curve families. Only negative values select the default: an
    // overshoot of 0 is kept and turns InBack into plain t * t * t.
    const float back = overshootOrAmplitude < 0.0f ? DEFAULT_BACK_OVERSHOOT : overshootOrAmplitude;
    const float amplitude = overshootOrAmplitude < 0.0f ? 1.0f : overshootOrAmplitude;

    switch (ease) {
        case Ease::Linear: return t;

        case Ease::InSine: return 1.0f - std::cos(t * HALF_PI);
        case Ease::OutSine: return std::sin(t * HALF_PI);
        case Ease::InOutSine: return -0.5f * (std::cos(PI_F * t) - 1.0f);

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            return -1.0f + (4.0f - 2.0f * t) * t;

        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic:
            if (t < 0.5f) return 4.0f * t * t * t;
            {
                // u runs from -1 to 0 over the second half, so the curve goes from 0.5 to 1.
                float u = 2.0f * t - 2.0f;
                return 0.5f * u * u * u + 1.0f;
            }

        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            // An even power loses the sign of u, so it is subtracted here where the cubic and
            // quintic add.
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart:
            if (t < 0.5f) return 8.0f * t * t * t * t;
            {
                float u = 2.0f * t - 2.0f;
                return 1.0f - 0.5f * u * u * u * u;
            }

        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint:
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            {
                float u = 2.0f * t - 2.0f;
                return 0.5f * u * u * u * u * u + 1.0f;
            }

        // Near t = 0 this is still 2^-10, about 0.001, so the exact 0 comes from the early return
        // and not from the formula.
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));

        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            {
                float u = 2.0f * t - 2.0f;
                return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
            }

        case Ease::InElastic: {
            float p = period > 0.0f ? period : 0.3f, a, s;
            ElasticShape(amplitude, p, a, s);
            float u = t - 1.0f;
            return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * TWO_PI / p));
        }
        case Ease::OutElastic: {
            float p = period > 0.0f ? period : 0.3f, a, s;
            ElasticShape(amplitude, p, a, s);
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TWO_PI / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            float p = period > 0.0f ? period : 0.45f, a, s;
            ElasticShape(amplitude, p, a, s);
            // Centres the swing on the middle: both branches give 0.5 at u = 0.
            float u = 2.0f * t - 1.0f;
            if (u < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * TWO_PI / p));
            return a * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * TWO_PI / p) * 0.5f + 1.0f;
        }

        case Ease::InBack: return t * t * ((back + 1.0f) * t - back);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((back + 1.0f) * u + back) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would halve the overshoot too. The larger factor
            // makes up for it: 1.70158 becomes about 2.595, and the dip stays near 0.1.
            float s = back * 1.525f;
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }

        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(2.0f * t) * 0.5f;
            return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum, which then behaves as linear.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's value, so the order must match the declaration of Ease. A curve added
    // in one place only shifts the names after it.
    static const char* const NAMES[] = {
        "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
        "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
        "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",   "OutElastic",
        "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
    };
    int i = static_cast<int>(ease);
    return i >= 0 && i < static_cast<int>(sizeof(NAMES) / sizeof(NAMES[0])) ? NAMES[i] : "Unknown";
}

}  // namespace engine

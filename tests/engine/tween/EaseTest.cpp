// Every ease against Penner's closed formulas, through real tweens driven frame by frame
// at 60 frames per second, plus the curve parameters and exact ends.
#include <cmath>
#include <functional>
#include <vector>

#include "TweenFixture.h"

using namespace tweentest;

namespace {

constexpr double PI = 3.14159265358979323846;

// Penner's formulas in his (t, b = 0, c = 1, d = 1) form, in double precision.
double OutBounceRef(double t) {
    // Four parabolas of equal steepness, 7.5625 = 2.75 squared, that meet at height 1. The added
    // constants are the low points between bounces. For t = 0.5 the second applies: t becomes
    // -0.0455, and 0.015625 + 0.75 gives 0.765625.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + .75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + .9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + .984375;
}

double ElasticRef(double t, bool in, double p) {
    // The formulas miss the ends slightly: with p = 0.3 the out curve would finish at 1 + 0.5 /
    // 1024, about 1.0005, and the in curve would start near -0.0005. Both are beyond the tests'
    // tolerances.
    if (t == 0) return 0;
    if (t == 1) return 1;
    // A quarter period of shift puts the sine at -1 when its time is 0, so the out curve starts at
    // 1 - 1 = 0 and the in curve ends at 1.
    double s = p / 4;
    if (in) {
        t -= 1;
        return -(std::pow(2, 10 * t) * std::sin((t - s) * (2 * PI) / p));
    }
    return std::pow(2, -10 * t) * std::sin((t - s) * (2 * PI) / p) + 1;
}

// The reference maps 0..1 to an eased value that is 0 and 1 at the ends, though back and elastic
// curves leave that range in between.
struct EaseCase {
    Ease ease;
    std::function<double(double)> reference;
};

const std::vector<EaseCase>& Cases() {
    // Static, so the lambdas below can read it without a capture.
    static const double S = 1.70158;
    static const std::vector<EaseCase> cases = {
        {Ease::Linear, [](double t) { return t; }},
        {Ease::InSine, [](double t) { return -std::cos(t * (PI / 2)) + 1; }},
        {Ease::OutSine, [](double t) { return std::sin(t * (PI / 2)); }},
        {Ease::InOutSine, [](double t) { return -0.5 * (std::cos(PI * t) - 1); }},
        {Ease::InQuad, [](double t) { return t * t; }},
        {Ease::OutQuad, [](double t) { return -t * (t - 2); }},
        {Ease::InOutQuad,
         [](double t) {
             // Doubling t gives each half its own unit of time. For t = 0.75 it becomes 1.5, and
             // -0.5 * (0.5 * -1.5 - 1) = 0.875.
             t *= 2;
             return t < 1 ? 0.5 * t * t : -0.5 * ((t - 1) * (t - 3) - 1);
         }},
        {Ease::InCubic, [](double t) { return t * t * t; }},
        {Ease::OutCubic,
         [](double t) {
             t -= 1;
             return t * t * t + 1;
         }},
        {Ease::InOutCubic,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * t * t * t;
             // Moves the second half to -1..0, where the cube is negative and climbs to 0. For t =
             // 0.75 this gives -0.5, and 0.5 * (-0.125 + 2) = 0.9375.
             t -= 2;
             return 0.5 * (t * t * t + 2);
         }},
        {Ease::InQuart, [](double t) { return t * t * t * t; }},
        {Ease::OutQuart,
         [](double t) {
             t -= 1;
             // An even power of the negative t is positive, so it is subtracted from 1 here, while
             // the odd powers have 1 added.
             return -(t * t * t * t - 1);
         }},
        {Ease::InOutQuart,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * t * t * t * t;
             t -= 2;
             return -0.5 * (t * t * t * t - 2);
         }},
        {Ease::InQuint, [](double t) { return t * t * t * t * t; }},
        {Ease::OutQuint,
         [](double t) {
             t -= 1;
             return t * t * t * t * t + 1;
         }},
        {Ease::InOutQuint,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * t * t * t * t * t;
             t -= 2;
             return 0.5 * (t * t * t * t * t + 2);
         }},
        {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
        {Ease::OutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
        {Ease::InOutExpo,
         [](double t) {
             // Powers of two never reach 0, so without this the curve would start at 0.5 / 1024
             // and stop as far short of 1.
             if (t == 0 || t == 1) return t;
             t *= 2;
             if (t < 1) return 0.5 * std::pow(2, 10 * (t - 1));
             return 0.5 * (-std::pow(2, -10 * (t - 1)) + 2);
         }},
        {Ease::InCirc, [](double t) { return -(std::sqrt(1 - t * t) - 1); }},
        {Ease::OutCirc,
         [](double t) {
             t -= 1;
             return std::sqrt(1 - t * t);
         }},
        {Ease::InOutCirc,
         [](double t) {
             t *= 2;
             if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
             t -= 2;
             return 0.5 * (std::sqrt(1 - t * t) + 1);
         }},
        {Ease::InElastic, [](double t) { return ElasticRef(t, true, 0.3); }},
        {Ease::OutElastic, [](double t) { return ElasticRef(t, false, 0.3); }},
        {Ease::InOutElastic,
         [](double t) {
             if (t == 0 || t == 1) return t;
             double p = 0.45, s = p / 4;
             // Time now runs from -1 to 1: the swing grows up to 0 and decays after it. At the
             // middle the sine is -1, so the second branch gives -0.5 + 1 = 0.5 and the halves
             // join.
             t = t * 2 - 1;
             if (t < 0) return -0.5 * (std::pow(2, 10 * t) * std::sin((t - s) * (2 * PI) / p));
             return std::pow(2, -10 * t) * std::sin((t - s) * (2 * PI) / p) * 0.5 + 1;
         }},
        {Ease::InBack, [](double t) { return t * t * ((S + 1) * t - S); }},
        {Ease::OutBack,
         [](double t) {
             t -= 1;
             return t * t * ((S + 1) * t + S) + 1;
         }},
        {Ease::InOutBack,
         [](double t) {
             // Only this curve widens the overshoot, to about 2.595. The result goes into a local
             // because S is shared with the other back curves.
             double s = S * 1.525;
             t *= 2;
             if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
             t -= 2;
             return 0.5 * (t * t * ((s + 1) * t + s) + 2);
         }},
        {Ease::InBounce, [](double t) { return 1 - OutBounceRef(1 - t); }},
        {Ease::OutBounce, [](double t) { return OutBounceRef(t); }},
        {Ease::InOutBounce,
         [](double t) { return t < 0.5 ? (1 - OutBounceRef(1 - 2 * t)) * 0.5 : OutBounceRef(2 * t - 1) * 0.5 + 0.5; }},
    };
    return cases;
}

class EaseTest : public TweenTestBase {};

TEST_F(EaseTest, TweensFollowTheClosedFormulasAtQuarterTimes) {
    const auto& cases = Cases();
    // Counts on the enumerators running from 0 to InOutBounce without gaps. It is an ASSERT
    // because the rest of the test would otherwise pass with a curve left out.
    ASSERT_EQ(cases.size(), static_cast<size_t>(Ease::InOutBounce) + 1) << "a curve has no reference";
    // No curve comes near -100, so a setter that was never called shows up as a mismatch. The
    // vector keeps its size from here on, and each setter holds its index by value because the
    // loop variable is gone when the tween runs.
    std::vector<float> values(cases.size(), -100.0f);
    for (size_t i = 0; i < cases.size(); ++i)
        Tweens::Float(0.0f, 1.0f, 1.0f, [&values, i](float v) { values[i] = v; }).SetEase(cases[i].ease);

    // Tweens made between frames start with the next one: after n frames at 60 fps a
    // 1 s tween is at n / 60.
    int frame = 0;
    // Targets are total frame counts, so only the difference is stepped: 1, 14, 15, 15 and 15
    // frames. The first checks the very start of each curve, the others the quarters.
    for (int target : {1, 15, 30, 45, 60}) {
        Frames(target - frame);
        frame = target;
        const double t = target / 60.0;
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(EaseName(cases[i].ease)) + " at t=" + std::to_string(t));
            EXPECT_NEAR(values[i], cases[i].reference(t), 2e-5);
        }
    }
    // Exact on purpose: a finished tween must leave its end value itself, not one rounded near it.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(values[i], 1.0f) << EaseName(cases[i].ease);
}

TEST_F(EaseTest, CurvesStartAndEndExactly) {
    for (const auto& c : Cases()) {
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f) << EaseName(c.ease);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f) << EaseName(c.ease);
        // These quarters are exact in float, so the curve and the double reference see the same t,
        // and the tolerance covers only the arithmetic.
        for (float t : {0.25f, 0.5f, 0.75f})
            EXPECT_NEAR(EvaluateEase(c.ease, t), c.reference(t), 2e-6) << EaseName(c.ease) << " at " << t;
    }
}

TEST_F(EaseTest, ParametersShapeBackAndElasticCurves) {
    // Overshoot 0 turns the back curve into a plain cubic; a larger one goes further past.
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.4f, 0.0f), EvaluateEase(Ease::OutCubic, 0.4f), 1e-6);
    // By the reference formula t - 1 is -0.3, giving about 1.080 with the default overshoot and
    // 1.162 with 3.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f, 3.0f), EvaluateEase(Ease::OutBack, 0.7f));
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);
    // A period of 0.3 is the default one; another period moves the swings.
    EXPECT_EQ(EvaluateEase(Ease::OutElastic, 0.3f, -1.0f, 0.3f), EvaluateEase(Ease::OutElastic, 0.3f));
    // By ElasticRef the sine at t = 0.3 is -1 for period 0.3 and +1 for 0.6, so the values are
    // about 0.875 and 1.125, far enough apart for a plain inequality.
    EXPECT_NE(EvaluateEase(Ease::OutElastic, 0.3f, -1.0f, 0.6f), EvaluateEase(Ease::OutElastic, 0.3f));
}

TEST_F(EaseTest, DefaultEaseIsOutQuadAndCustomCurvesReplaceIt) {
    float byDefault = 0, custom = 0;
    Tweens::Float(0, 10, 1, [&](float v) { byDefault = v; });
    Tweens::Float(0, 10, 1, [&](float v) { custom = v; }).SetEase([](float t) { return t * t * t; });
    // Half of the one-second tweens: out-quad gives -0.5 * (0.5 - 2) = 0.75 and the cube 0.125,
    // each times the range of 10.
    Frames(30);
    EXPECT_NEAR(byDefault, 10 * 0.75, 1e-4);  // out-quad at one half
    EXPECT_NEAR(custom, 10 * 0.125, 1e-4);
    Frames(30);
    // A custom curve must also land on the end value exactly.
    EXPECT_EQ(custom, 10.0f);
}

}  // namespace

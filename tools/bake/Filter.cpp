/*
 * Runs a second-order recursive filter whose coefficients SetCorner replaces while Process keeps
 * the last two inputs and outputs, so the corner can move between samples without resetting the
 * signal; before the first SetCorner call, input passes through unchanged.
 */
#include "tools/bake/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bake {

void Biquad::SetCorner(double hz) {
    constexpr double RATE = 44100;
    double w = 2 * std::numbers::pi * std::clamp(hz, 10.0, 0.45 * RATE) / RATE;
    double alpha = std::sin(w) / (2 * std::numbers::sqrt2 / 2);  // Q = 1/sqrt(2): flat pass band
    double c = std::cos(w), a0 = 1 + alpha;
    bool low = _kind == Kind::LowPass;
    _b0 = _b2 = (low ? 1 - c : 1 + c) / 2 / a0;
    _b1 = (low ? 1 - c : -(1 + c)) / a0;
    _a1 = -2 * c / a0;
    _a2 = (1 - alpha) / a0;
}

double Biquad::Process(double x) {
    double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
    _x2 = _x1;
    _x1 = x;
    _y2 = _y1;
    _y1 = y;
    return y;
}

}  // namespace bake

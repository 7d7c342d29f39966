#include "tools/bake/Oscillator.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace bake {

namespace {

constexpr double TAU = 2 * std::numbers::pi;
// Partials are full up to PASS and faded out by STOP, under half of 44.1 kHz.
constexpr double PASS = 16000, STOP = 20000;

double Taper(double hz) {
    if (hz <= PASS) return 1;
    if (hz >= STOP) return 0;
    return 0.5 * (1 + std::cos(std::numbers::pi * (hz - PASS) / (STOP - PASS)));
}

}  // namespace

WaveKind ParseWave(const std::string& name) {
    if (name == "sine") return WaveKind::Sine;
    if (name == "triangle") return WaveKind::Triangle;
    if (name == "square") return WaveKind::Square;
    throw std::runtime_error("content/sounds.json: unknown wave " + name);
}

double BandLimitedWave(WaveKind kind, double phase, double hz) {
    double x = TAU * (phase - std::floor(phase));
    if (kind == WaveKind::Sine || hz <= 0) return std::sin(x);
    // sin(kx) by the Chebyshev recurrence: one sine and one cosine per sample.
    double twoCos = 2 * std::cos(x), prev = 0, cur = std::sin(x), sum = 0;
    // A triangle's partials past the 99th are under the 16-bit floor.
    int last = kind == WaveKind::Triangle ? 99 : 1 << 20;
    for (int k = 1; k * hz < STOP && k <= last; ++k) {
        double a = 0;
        if (k % 2 == 1)
            a = kind == WaveKind::Square ? 4 / (std::numbers::pi * k)
                                         : ((k / 2) % 2 ? -8 : 8) / (std::numbers::pi * std::numbers::pi * k * k);
        sum += a * Taper(k * hz) * cur;
        double next = twoCos * cur - prev;
        prev = cur;
        cur = next;
    }
    return sum;
}

}  // namespace bake

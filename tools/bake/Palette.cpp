#include "tools/bake/Palette.h"

#include <cmath>
#include <stdexcept>

namespace bake {

namespace {

struct Lab {
    double L, A, B;
};

double Linear(uint8_t v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab ToLab(Rgba8 c) {
    double r = Linear(c.R), g = Linear(c.G), b = Linear(c.B);
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

}  // namespace

double DeltaE(Rgba8 a, Rgba8 b) {
    Lab p = ToLab(a), q = ToLab(b);
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.A - q.A) * (p.A - q.A) + (p.B - q.B) * (p.B - q.B));
}

bool InPureGreenTolerance(Rgba8 c) { return c.R <= 2 && c.B <= 2 && c.G >= 253; }

Rgba8 OutsidePureGreen(Rgba8 c) {
    if (InPureGreenTolerance(c)) c.R = 3;
    return c;
}

int NearestFamily(Rgba8 c, const std::vector<Family>& families) {
    int best = 0;
    double bestD = 1e300;
    for (size_t i = 0; i < families.size(); ++i) {
        double d = DeltaE(c, families[i].Reference);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

Rgba8 Mix(Rgba8 a, Rgba8 b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
}

Rgba8 Lighten(Rgba8 c, double t) { return Mix(c, {255, 255, 255, c.A}, t); }
Rgba8 Darken(Rgba8 c, double t) { return Mix(c, {0, 0, 0, c.A}, t); }

Rgba8 Hex(const char* text) {
    Rgba8 c;
    if (!engine::vector::ParseColor(text, c)) throw std::runtime_error(std::string("bad colour ") + text);
    return c;
}

}  // namespace bake

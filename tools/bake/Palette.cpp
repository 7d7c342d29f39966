/*
 * Converts sRGB colours to CIELAB and measures how far apart they look, by plain Euclidean
 * distance or by CIEDE2000. Both distances and the chroma go through ToLab, so they share one
 * white point and ignore alpha. NearestFamily matches with the plain distance. The remaining
 * helpers blend colours, parse them and keep them out of the pure green range.
 */
#include "tools/bake/Palette.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace bake {

namespace {

struct Lab {
    double L, A, B;
};

// Undoes the sRGB transfer curve; byte values up to 10 fall on its straight segment.
double Linear(uint8_t v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Dividing x and z by the D65 white point makes greys come out with A and B close to 0.
Lab ToLab(Rgba8 c) {
    double r = Linear(c.R), g = Linear(c.G), b = Linear(c.B);
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Radians(double deg) { return deg * std::numbers::pi / 180; }
double Degrees(double rad) { return rad * 180 / std::numbers::pi; }

}  // namespace

double DeltaE2000(Rgba8 a, Rgba8 b) {
    // Sharma, Wu and Dalal's formulation of CIEDE2000 (kL = kC = kH = 1).
    Lab p = ToLab(a), q = ToLab(b);
    double cBar = (std::hypot(p.A, p.B) + std::hypot(q.A, q.B)) / 2;
    // Stretches the a axis for dull colours: g is 0.5 at zero chroma and falls towards 0 for vivid
    // ones.
    double c7 = std::pow(cBar, 7), g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    double a1 = (1 + g) * p.A, a2 = (1 + g) * q.A;
    double c1 = std::hypot(a1, p.B), c2 = std::hypot(a2, q.B);
    auto hue = [](double bb, double aa) {
        double h = Degrees(std::atan2(bb, aa));
        return h < 0 ? h + 360 : h;
    };
    // A grey has no hue angle, so 0 stands in and the c1 * c2 tests below skip the hue arithmetic.
    double h1 = (c1 == 0) ? 0 : hue(p.B, a1), h2 = (c2 == 0) ? 0 : hue(q.B, a2);
    double dL = q.L - p.L, dC = c2 - c1, dh = 0;
    if (c1 * c2 != 0) {
        // Takes the short way round the circle: from 350 to 10 degrees is first -340, then +20.
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    double dH = 2 * std::sqrt(c1 * c2) * std::sin(Radians(dh / 2));
    double lBar = (p.L + q.L) / 2, cBarP = (c1 + c2) / 2, hBar = h1 + h2;
    // The mean hue must also lie on the short arc: 350 and 10 average to 0, 350 and 4 to 357. If
    // either colour is grey, hBar stays the sum, which is simply the other one's hue.
    if (c1 * c2 != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2;
        else
            hBar = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    double t = 1 - 0.17 * std::cos(Radians(hBar - 30)) + 0.24 * std::cos(Radians(2 * hBar)) +
               0.32 * std::cos(Radians(3 * hBar + 6)) - 0.20 * std::cos(Radians(4 * hBar - 63));
    double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    double cp7 = std::pow(cBarP, 7), rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    double l50 = (lBar - 50) * (lBar - 50);
    double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50), sc = 1 + 0.045 * cBarP, sh = 1 + 0.015 * cBarP * t;
    // Couples the chroma and hue differences, mainly for blues with a mean hue near 275 degrees.
    double rt = -std::sin(Radians(2 * dTheta)) * rc;
    double x = dL / sl, y = dC / sc, z = dH / sh;
    return std::sqrt(x * x + y * y + z * z + rt * y * z);
}

double Chroma(Rgba8 c) {
    Lab l = ToLab(c);
    return std::hypot(l.A, l.B);
}

double DeltaE(Rgba8 a, Rgba8 b) {
    Lab p = ToLab(a), q = ToLab(b);
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.A - q.A) * (p.A - q.A) + (p.B - q.B) * (p.B - q.B));
}

bool InPureGreenTolerance(Rgba8 c) { return c.R <= 2 && c.B <= 2 && c.G >= 253; }

Rgba8 OutsidePureGreen(Rgba8 c) {
    if (InPureGreenTolerance(c)) c.R = 3;
    return c;
}

// The strict comparison lets the earlier family win a tie. An empty list gives 0, so callers must
// have at least one family before indexing with the result.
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

// Expects t in 0..1, where 0 gives a and 1 gives b; beyond that a channel could leave the byte
// range before the cast. Halfway from 0 to 255 rounds to 128.
Rgba8 Mix(Rgba8 a, Rgba8 b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
}

// The target takes its alpha from c, so blending leaves opacity unchanged.
Rgba8 Lighten(Rgba8 c, double t) { return Mix(c, {255, 255, 255, c.A}, t); }
Rgba8 Darken(Rgba8 c, double t) { return Mix(c, {0, 0, 0, c.A}, t); }

Rgba8 Hex(const char* text) {
    Rgba8 c;
    if (!engine::vector::ParseColor(text, c)) throw std::runtime_error(std::string("bad colour ") + text);
    return c;
}

}  // namespace bake

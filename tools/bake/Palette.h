#pragma once
// Colour arithmetic of the baker: perceptual distance (CIELAB delta E, CIEDE2000), the measuring
// tolerance around pure green, and the twelve extra-colour families.
#include <array>
#include <string>
#include <vector>

#include "engine/render/vector/VectorShape.h"

namespace bake {

using engine::vector::Rgba8;

// Names in the game's value order (Black = 0 ... White = 11).
inline constexpr std::array<const char*, 12> FAMILY_NAMES = {"Black", "Gray",   "Brown", "Beige",  "Violet", "Green",
                                                             "Blue",  "Yellow", "Pink",  "Orange", "Red",    "White"};

double DeltaE(Rgba8 a, Rgba8 b);
// CIEDE2000: closer to what an eye sees, most of all for pale and greyish colours, where
// plain CIELAB distance overstates the difference.
double DeltaE2000(Rgba8 a, Rgba8 b);
// CIELAB chroma: 0 for greys, 40 and more for a clearly coloured paint.
double Chroma(Rgba8 c);

// The coverage measurement counts a pixel as unpainted when red and blue are 0..2 and
// green 253..255; paint of such a colour could never be measured as painted.
bool InPureGreenTolerance(Rgba8 c);
// Moves a colour just outside that tolerance (red raised to 3), others unchanged.
Rgba8 OutsidePureGreen(Rgba8 c);

struct Family {
    std::string Name;
    Rgba8 Reference;  // the colour stages are matched against
};

// Index into `families` of the family nearest to `c`.
int NearestFamily(Rgba8 c, const std::vector<Family>& families);

Rgba8 Mix(Rgba8 a, Rgba8 b, double t);
Rgba8 Lighten(Rgba8 c, double t);  // towards white
Rgba8 Darken(Rgba8 c, double t);   // towards black
Rgba8 Hex(const char* text);       // "#rrggbb", throws on bad text (recipes are ours)

}  // namespace bake

#pragma once
// What a stage's paint is seen on while it is sprayed: the canvas through the stencil's
// hole and the stencil card around it. Both colours are read where the game's look is
// defined (the scene layout and the art palette), so retinting either reaches the check.
#include <filesystem>
#include <string>

#include "tools/bake/Palette.h"

namespace bake {

struct PaintSurfaces {
    Rgba8 Canvas, Card;
};

// The CIEDE2000 distance a stage keeps from both surfaces so a player sees the paint
// land: pale peach on the off-white canvas (11) reads as nothing while sprayed, the mid
// grey on the grey-blue card (15) as dull but plain.
inline constexpr double VISIBLE_DELTA_E = 12;

// Canvas from content/layout/gameplay.json (/Canvas/Color), card from content/art.json
// (palette "card", the colour the card's art is drawn in).
bool LoadPaintSurfaces(const std::filesystem::path& content, PaintSurfaces& out, std::string& error);

struct Contrast {
    const char* Surface;  // "canvas" or "stencil card"
    double DeltaE;
};
// The surface `c` is harder to see on, and its distance from it.
Contrast WeakestContrast(Rgba8 c, const PaintSurfaces& s);

}  // namespace bake

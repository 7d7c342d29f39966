#pragma once
// The twelve extra-colour families: four patterns each (stripes, dots, chevrons and a
// precious sparkle pattern), drawn full-size, on a spray can and as thumbnails.
#include <filesystem>

#include "engine/render/vector/VectorCanvas.h"
#include "tools/bake/Files.h"
#include "tools/bake/Palette.h"

namespace bake {

struct FamilyColors {
    std::string Name;
    Rgba8 Base, Light, Dark, Accent;
};

std::vector<FamilyColors> LoadFamilyColors(const std::filesystem::path& content);
// Pattern `index` (0..3) over the rectangle (0, 0, w, h) of the canvas's current transform;
// `unit` sets the size of the repeat.
void DrawPattern(engine::vector::VectorCanvas& canvas, const FamilyColors& f, int index, double w, double h,
                 double unit);
// A spray can whose body shows pattern `index`; (0,0,w,h) in the canvas's transform.
void DrawSprayCan(engine::vector::VectorCanvas& canvas, const FamilyColors& f, int index, double w, double h);

void BakeExtraColors(OutputFolder& out, const std::filesystem::path& content);

}  // namespace bake

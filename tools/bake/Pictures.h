#pragma once
// Level pictures: one flat-colour SVG split into paintable stages in paint order, fitted
// onto the 50:65 canvas.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/vector/PixelBuffer.h"
#include "engine/render/vector/SvgDocument.h"
#include "engine/render/vector/VectorCanvas.h"
#include "tools/bake/Palette.h"
#include "tools/bake/Surfaces.h"

namespace bake {

// Canvas coordinates: origin top-left, y down, 500 x 650 units for the 50:65 canvas.
inline constexpr double CANVAS_WIDTH = 500, CANVAS_HEIGHT = 650;
// The coverage measurement's grid and the fewest fully covered cells a stage needs.
inline constexpr int GRID_WIDTH = 50, GRID_HEIGHT = 65;
inline constexpr int MIN_STAGE_PIXELS = 20;

struct StageShape {
    engine::vector::VectorPath Path;  // canvas coordinates
    engine::vector::FillRule Rule = engine::vector::FillRule::NonZero;
};

struct Stage {
    std::vector<StageShape> Shapes;  // drawn in this order, all in Color
    Rgba8 Color;
    int Family = 11;     // index into FAMILY_NAMES
    int GridPixels = 0;  // fully covered cells of the measuring grid
};

struct Picture {
    std::string Name, Art;
    std::vector<Stage> Stages;
    double Difficulty = 0;
};

struct PictureRules {
    double Margin = 0.06;                   // of the canvas width, on every side
    double NearColor = 12;                  // delta E under which neighbouring stages look the same
    double DetailColor = 32;                // how far a tiny detail may change colour when merged
    int MinPixels = 24;                     // the baker's own floor, above the game's, for safety
    PaintSurfaces Surfaces;                 // what the paint is seen on
    double VisibleColor = VISIBLE_DELTA_E;  // CIEDE2000 every stage keeps from both surfaces
    double SameAsCanvas = 3;                // CIEDE2000 under which a stage is the canvas's own colour
    int MinStages = 2, MaxStages = 8;
};

// False with a reason when the picture cannot be made paintable, or a stage would hardly
// show on the canvas or the stencil card.
bool BuildPicture(const engine::vector::SvgDocument& doc, const std::string& name, const std::string& art,
                  const std::vector<Family>& families, const PictureRules& rules, Picture& out, std::string& reason);

// Cells of the 50 x 65 grid fully covered by the shapes.
int GridCoverage(const std::vector<StageShape>& shapes);

void FillStage(engine::vector::VectorCanvas& canvas, const Stage& stage, const engine::vector::Paint& paint);
// The first `stages` stages (all when negative) in their colours, canvas mapped onto w x h.
engine::vector::PixelBuffer RenderPicture(const Picture& picture, int width, int height, int stages = -1);

nlohmann::json PictureToJson(const Picture& picture);
// Reads the written form back (used by validation and the sheets).
bool PictureFromJson(const nlohmann::json& j, Picture& out, std::string& error);

}  // namespace bake

#pragma once
// Where a mini stencil's sheet, pinned exactly over the stage's own sheet, still changes
// the picture while it fades: along the sheet's edges (its filtered border blends with
// what lies around the canvas a second time), along the hole's outline (pixels the hole
// covers in part show the paint and canvas beneath, which the card's sheet tints again)
// and over the other mini stencils it covers. Everywhere else the card's sheet lies over
// identical pixels and changes nothing.
//
// The places are marked on a grid of cells a few screen pixels wide in the sheet's local
// units and given back as disjoint rectangles (rows of cells), so that a sheet drawn only
// inside them draws no pixel twice.
#include <cstdint>
#include <vector>

#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace Game::Gameplay::Picture {

// A run of texels on one row (bottom-up, as Texture2D::GetPublishedAlpha counts) where a
// mask's edge lies: partly covered texels and texels beside a neighbour of another value.
struct TexelRun {
    int y = 0, x0 = 0, x1 = 0;  // x1 exclusive
};

// The edge runs of the texels `rect` of `texture` (texels outside count as uncovered).
std::vector<TexelRun> OutlineRuns(const engine::render::Texture2D& texture, const engine::render::RectInt& rect);

class SheetBands {
public:
    // Cells are this many screen pixels wide and high; marks reach this far past what they mark.
    static constexpr float CELL_WIDTH_PX = 8, CELL_HEIGHT_PX = 32, REACH_PX = 4;

    // `sheet`: the sheet's local bounds; `pixel`: a screen pixel's size in local units.
    SheetBands(const engine::render::Rect& sheet, float pixel);

    // The sheet's four edges.
    void MarkEdges();
    // The outline runs of a mask whose texel (x, y) centre sits at
    // `texelToLocal`.Apply({x + 0.5, y + 0.5}) in the sheet's units (upright).
    void MarkOutline(const std::vector<TexelRun>& runs, const engine::render::Affine2D& texelToLocal);
    // A rectangle in the sheet's local units (what else lies under the sheet).
    void Mark(const engine::render::Rect& local);

    // The marked cells as disjoint rectangles in the sheet's local units.
    std::vector<engine::render::Rect> Rects() const;

private:
    void MarkCells(float x0, float y0, float x1, float y1);
    engine::render::Rect _grid;
    float _cellW = 1, _cellH = 1, _reach = 0;
    int _cols = 0, _rows = 0;
    std::vector<uint8_t> _marked;
};

}  // namespace Game::Gameplay::Picture

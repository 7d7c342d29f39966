#pragma once
// Where a turned quad draws, as a few horizontal bands instead of its box: a quad turned
// by 45 degrees covers half of its box, and its box old and new is what a turning spray
// can or a folded band would otherwise recompose. Each band is the x-range its outline
// covers within those rows, grown by how far past the outline a drawing reaches.
#include <vector>

#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"

namespace engine::render {

// A convex outline on the target raster (x right, y down): a quad's four corners, or its
// clip polygon mapped.
struct Outline {
    static constexpr int MAX_POINTS = 8;
    Vector2 points[MAX_POINTS];
    int count = 0;
};

// Appends the bands of the outlines' union, grown by `reach` pixels on every side, each
// within `within`: one rectangle per band and run of x-ranges that overlap (or nearly
// touch) in it. The bands are about a sixteenth of the union's height (at least 4 rows):
// the excess over the outline is then about an eighth of it at 45 degrees. Over the
// game's replay bands of an eighth recomposed 1 % more pixels; working the bands out and
// clipping to their boxes takes a fraction of a percent of a frame.
void AddFootprintBands(const std::vector<Outline>& outlines, float reach, const RectInt& within,
                       std::vector<RectInt>& out);

}  // namespace engine::render

/*
 * Works out which parts of a sheet need drawing and returns them as rectangles on a coarse grid.
 * OutlineRuns finds the texels where a shape's alpha is partial or changes, and a SheetBands
 * object marks the cells touched by those runs, by the sheet's edges and by other given
 * rectangles. Rects then joins the marked cells into rectangles that do not overlap. Marks only
 * add up, so their order is free, but Rects reports just those made before it is called.
 */
#include "game/gameplay/picture/SheetBands.h"

#include <algorithm>
#include <cmath>

namespace Game::Gameplay::Picture {

using namespace engine::render;

// Returns runs in texture coordinates with the end excluded. For a row of alphas 0 0 255 255 255 0
// with identical rows above and below, the runs are 1 to 3 and 4 to 6, counted from the rect's
// left side; the middle opaque texel is left out.
std::vector<TexelRun> OutlineRuns(const Texture2D& texture, const RectInt& rect) {
    std::vector<TexelRun> runs;
    const int w = rect.width, h = rect.height;
    if (w <= 0 || h <= 0) return runs;
    // Three rows of the rectangle with a texel of nothing on either side.
    std::vector<uint8_t> below(size_t(w) + 2, 0), row(size_t(w) + 2, 0), above(size_t(w) + 2, 0);
    auto read = [&](std::vector<uint8_t>& into, int y) {
        // Rows outside the rect count as empty, so opaque texels on its border become part of the
        // outline.
        if (y < 0 || y >= h) return std::fill(into.begin(), into.end(), uint8_t(0));
        for (int x = 0; x < w; ++x) into[size_t(x) + 1] = texture.GetPublishedAlpha(rect.x + x, rect.y + y);
    };
    read(row, 0);
    read(above, 1);
    for (int y = 0; y < h; ++y) {
        int start = -1;
        // Goes one step past the last texel, where edge is false, to close a run that touches the
        // right side.
        for (int x = 1; x <= w + 1; ++x) {
            bool edge = false;
            if (x <= w) {
                const uint8_t a = row[size_t(x)];
                edge = (a != 0 && a != 255) || a != row[size_t(x) - 1] || a != row[size_t(x) + 1] ||
                       a != below[size_t(x)] || a != above[size_t(x)];
            }
            if (edge && start < 0) start = x - 1;
            if (!edge && start >= 0) {
                runs.push_back({rect.y + y, rect.x + start, rect.x + x - 1});
                start = -1;
            }
        }
        // The three buffers rotate, so each texture row is read once; the old row below ends up in
        // above and is overwritten.
        std::swap(below, row);
        std::swap(row, above);
        read(above, y + 2);
    }
    return runs;
}

SheetBands::SheetBands(const Rect& sheet, float pixel) {
    // Keeps the cell sizes above zero, since they are divisors here and in MarkCells.
    pixel = std::max(pixel, 1e-6f);
    _cellW = CELL_WIDTH_PX * pixel;
    _cellH = CELL_HEIGHT_PX * pixel;
    _reach = REACH_PX * pixel;
    // The sheet's filtered edge draws up to a couple of pixels past its bounds.
    _grid = {sheet.x - _reach, sheet.y - _reach, sheet.width + 2 * _reach, sheet.height + 2 * _reach};
    _cols = std::max(1, int(std::ceil(_grid.width / _cellW)));
    _rows = std::max(1, int(std::ceil(_grid.height / _cellH)));
    _marked.assign(size_t(_cols) * size_t(_rows), 0);
}

// Widens the box by the reach, then marks each cell it touches, clamped to the grid. With cells 10
// wide, a reach of 2 and the grid starting at 0, a span from 25 to 37 becomes 23 to 39 and marks
// columns 2 and 3.
void SheetBands::MarkCells(float x0, float y0, float x1, float y1) {
    const int c0 = std::max(0, int(std::floor((x0 - _reach - _grid.x) / _cellW)));
    const int c1 = std::min(_cols - 1, int(std::floor((x1 + _reach - _grid.x) / _cellW)));
    const int r0 = std::max(0, int(std::floor((y0 - _reach - _grid.y) / _cellH)));
    const int r1 = std::min(_rows - 1, int(std::floor((y1 + _reach - _grid.y) / _cellH)));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) _marked[size_t(r) * size_t(_cols) + size_t(c)] = 1;
}

void SheetBands::MarkEdges() {
    // Takes the reach off again to get back to the sheet's true bounds. The four lines have no
    // thickness of their own; MarkCells gives it to them.
    const float x0 = _grid.x + _reach, y0 = _grid.y + _reach;
    const float x1 = _grid.XMax() - _reach, y1 = _grid.YMax() - _reach;
    MarkCells(x0, y0, x1, y0);
    MarkCells(x0, y1, x1, y1);
    MarkCells(x0, y0, x0, y1);
    MarkCells(x1, y0, x1, y1);
}

// Only the matrix's scale terms give the half texel size, so the transform must not turn;
// BandSheet gives up on a turned sheet before it gets here.
void SheetBands::MarkOutline(const std::vector<TexelRun>& runs, const Affine2D& texelToLocal) {
    // A texel's filter reaches half a texel past its centre on each side.
    const float halfX = 0.5f * std::fabs(texelToLocal.a), halfY = 0.5f * std::fabs(texelToLocal.d);
    for (const TexelRun& run : runs) {
        const engine::Vector2 p0 = texelToLocal.Apply({float(run.x0) + 0.5f, float(run.y) + 0.5f});
        const engine::Vector2 p1 = texelToLocal.Apply({float(run.x1) - 0.5f, float(run.y) + 0.5f});
        // A run from 4 to 6 has its outer centres at 4.5 and 5.5, and half a texel more on each
        // side restores 4 to 6. Min and max keep the box upright when the transform mirrors.
        MarkCells(std::min(p0.x, p1.x) - halfX, std::min(p0.y, p1.y) - halfY, std::max(p0.x, p1.x) + halfX,
                  std::max(p0.y, p1.y) + halfY);
    }
}

void SheetBands::Mark(const Rect& local) {
    if (local.width <= 0 || local.height <= 0) return;
    // Without this test a rectangle just outside the grid could still mark border cells through
    // the reach.
    if (local.XMax() < _grid.x || local.x > _grid.XMax() || local.YMax() < _grid.y || local.y > _grid.YMax()) return;
    MarkCells(local.x, local.y, local.XMax(), local.YMax());
}

std::vector<Rect> SheetBands::Rects() const {
    // Runs of marked cells on each row; a run the row above repeats exactly grows taller.
    struct Open {
        int c0, c1, r0, r1;
    };
    std::vector<Open> done, open, next;
    for (int r = 0; r < _rows; ++r) {
        next.clear();
        for (int c = 0; c < _cols;) {
            if (!_marked[size_t(r) * size_t(_cols) + size_t(c)]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < _cols && _marked[size_t(r) * size_t(_cols) + size_t(e)]) ++e;
            // Only a run with the same start and end is extended. If rows 0 and 1 have columns 2
            // to 5 marked and row 2 has 2 to 6, the result is one rectangle two rows tall and a
            // new one below it.
            auto same = std::find_if(open.begin(), open.end(), [&](const Open& o) { return o.c0 == c && o.c1 == e; });
            if (same != open.end()) {
                next.push_back({c, e, same->r0, r + 1});
                open.erase(same);
            } else {
                next.push_back({c, e, r, r + 1});
            }
            c = e;
        }
        // Whatever is left in open was not continued by this row, so it is finished.
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    // Runs that reach the last row have no following row to close them.
    done.insert(done.end(), open.begin(), open.end());
    std::vector<Rect> out;
    out.reserve(done.size());
    // Every edge is computed from its cell index alone, so neighbours share it exactly.
    auto X = [&](int c) { return _grid.x + float(c) * _cellW; };
    auto Y = [&](int r) { return _grid.y + float(r) * _cellH; };
    for (const Open& o : done) out.push_back({X(o.c0), Y(o.r0), X(o.c1) - X(o.c0), Y(o.r1) - Y(o.r0)});
    return out;
}

}  // namespace Game::Gameplay::Picture

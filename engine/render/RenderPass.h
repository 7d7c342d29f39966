#pragma once
// What one camera draws in a frame, in drawing order: the renderers' items with their
// raster bounds and signatures, the masks that camera sees, and the mask sets the
// masked renderers are drawn through. Built by the collector, diffed by the damage
// tracker, drawn by the pass drawer.
#include <cstdint>
#include <vector>

#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteMask.h"

namespace engine::render {

class Camera;
class DrawList;
class Renderer;
struct RunLayer;

struct DrawItem;

// A draw item as the damage tracker sees it: its signature and raster bounds; for an
// upright textured or solid quad also its look but its map and that map (see
// PassEntry::look), and the item itself while its list is drawn this frame.
struct ItemRecord {
    uint64_t signature = 0;
    RectInt bounds;
    uint64_t look = 0;
    Affine2D lookMap;
    const DrawItem* item = nullptr;
    // A turned quad: where within `bounds` it draws, as bands of rows (empty: all of it).
    std::vector<RectInt> cover;
    // All that makes its pixels, with where the compositor places them rather than its
    // map (0 when its pixels follow the map itself): the same value, the same bytes.
    uint64_t placed = 0;
    bool operator==(const ItemRecord& o) const {
        return (placed != 0 && placed == o.placed) || (signature == o.signature && bounds == o.bounds);
    }
};

struct PassEntry {
    Renderer* renderer;
    const render::DrawList* items;
    int64_t id;
    RectInt bounds;  // destination raster, y down
    SortingPosition pos;
    float distance;
    uint64_t sequence;
    uint64_t signature;
    // Where it is drawn in the order (sorting position, distance, enabling order, masking):
    // while that stays, a renderer of several items damages only the items that changed.
    uint64_t place = 0;
    std::vector<ItemRecord> itemRecords;  // renderers of several items only
    // Where within `bounds` a single sprite draws: a large one's texture cover, a turned
    // one's footprint as bands of rows (empty: all of it).
    std::vector<RectInt> cover;
    // A single sprite of a texture whose rows are each one colour, drawn upright: all
    // that makes its look but its horizontal place (0 for any other), and the width of a
    // texel on the target. Slid sideways, it changes only near its edges.
    uint64_t slide = 0;
    float texelWidth = 0;
    // A single upright quad: all that makes its look but its map (0 for any other), and
    // the map from its image (texture texels, y down; a solid quad's unit square) to the
    // target. Moved or scaled with the same look, it draws the same pixels wherever the
    // uniform part of its image lies in both places.
    uint64_t look = 0;
    Affine2D lookMap;
    // A single textured quad with no cover worked out: all that makes where it draws but
    // its colour (0 for any other), and the pass's map to the target. Faded only, it
    // damages its texture's cover, worked out then.
    uint64_t shape = 0;
    Affine2D toRaster;
    // A single item: all that makes its pixels, its place in the order and where the
    // compositor places them rather than its map (0 when they follow the map itself).
    // Eased by under a pixel, a sprite often keeps it: then nothing of it changed.
    uint64_t placed = 0;
    SpriteMaskInteraction interaction;
    int maskSet = -1;
};

struct PassMask {
    SpriteMask* mask;
    int64_t id;
    RectInt bounds;
    uint64_t signature;
    Affine2D map;  // unit square -> destination raster
    // Large masks whose transparent texels cover nothing: where within `bounds` they do.
    std::vector<RectInt> cover;
};

struct RenderPass {
    Camera* camera = nullptr;
    int width = 0, height = 0;
    bool screen = false;  // drawing into the framebuffer
    Affine2D toRaster;
    uint64_t signature = 0;
    std::vector<PassEntry> entries;
    std::vector<PassMask> masks;
    std::vector<std::vector<int>> maskSets;
    // Per entry: the index of the kept layer of its run, or -1 (set by the run layers).
    std::vector<int> runOf;
    std::vector<RunLayer*> runs;
    std::vector<size_t> runEnd;
    std::vector<size_t> runLive;  // first entry of the run not in its layer
};

}  // namespace engine::render

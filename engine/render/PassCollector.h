#pragma once
// Gathers what a camera draws this frame into a RenderPass: the enabled renderers and
// masks its culling mask sees, with raster bounds and signatures, sorted into drawing
// order (sorting layer, order in layer, distance, enabling order), and the mask set each
// masked renderer is drawn through. Also the records of an overlay's items.
#include <vector>

#include "engine/render/RenderPass.h"

namespace engine::render {

class Compositor;

class PassCollector {
public:
    // With `placing`, the compositor that will draw the pass: entries and items then
    // know where it places their pixels (PassEntry::placed).
    static void Collect(Camera& camera, int width, int height, const std::vector<Renderer*>& renderers,
                        const std::vector<SpriteMask*>& masks, RenderPass& pass, const Compositor* placing = nullptr);
    // Per item of a draw list: its signature and raster bounds (`toRaster` maps the
    // list's space to the target raster).
    static std::vector<ItemRecord> Items(const DrawList& list, const Affine2D& toRaster,
                                         const Compositor* placing = nullptr);
};

// Where a textured item draws within `bounds` (destination raster): its texture's cover
// mapped, one texel around for the filter's reach and DRAW_REACH pixels for the copy's.
// Left empty for other items. An item whose source is all transparent gets an empty
// rectangle: it damages nothing.
void CoverOf(const DrawItem& it, const Affine2D& toRaster, const RectInt& bounds, std::vector<RectInt>& out);
// The raster rectangle a draw list's clip rectangle stands for.
RectInt ClipRaster(const Affine2D& toRaster, const Rect& r);
// How far past its quad's raster box a transformed sprite may draw: its cached copy
// keeps a pixel around the quad for the filter and is placed at whole pixels (and
// quantised to move its far edge by up to half a pixel). Damage boxes reach that far.
constexpr int DRAW_REACH = 2;
// A rectangle grown by n pixels on every side (empty stays empty).
inline RectInt Grow(const RectInt& r, int n) {
    return r.Empty() ? r : RectInt{r.x - n, r.y - n, r.width + 2 * n, r.height + 2 * n};
}

}  // namespace engine::render

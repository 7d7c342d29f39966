#pragma once
// A set of target pixels as a pixman region (a union of rectangles without overlaps),
// made and freed by scope; and what the damage and the backdrop both read off a region:
// its area, its rectangles, an image clipped to it.
#include <pixman.h>

#include <vector>

#include "engine/render/Rect.h"

namespace engine::render {

struct PixelRegion {
    pixman_region32_t r;
    PixelRegion() { pixman_region32_init(&r); }
    explicit PixelRegion(const RectInt& rect) {
        pixman_region32_init_rect(&r, rect.x, rect.y, rect.width, rect.height);
    }
    // The union of `rects`, each cut to `within`.
    PixelRegion(const std::vector<RectInt>& rects, const RectInt& within);
    PixelRegion(const PixelRegion&) = delete;
    PixelRegion& operator=(const PixelRegion&) = delete;
    ~PixelRegion() { pixman_region32_fini(&r); }
};

long RegionArea(const pixman_region32_t& region);
// The region's rectangles into `out` (its old contents dropped, its capacity kept).
void RegionRects(const pixman_region32_t& region, std::vector<RectInt>& out);
// Clips `image` to `region` (compositing into it then touches only those pixels) and
// returns the region's area; with `boxes`, also its rectangles.
long ClipToRegion(pixman_image_t* image, const pixman_region32_t& region, std::vector<RectInt>* boxes);

}  // namespace engine::render

/*
 * Builds pixman regions from lists of rectangles and reads them back as an area, a list of
 * rectangles or an image's clip. The area and the list rely on pixman keeping a region's boxes
 * free of overlaps.
 */
#include "engine/render/PixelRegion.h"

namespace engine::render {

PixelRegion::PixelRegion(const std::vector<RectInt>& rects, const RectInt& within) {
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(rects.size());
    // Rectangles wholly outside `within` add nothing; with none left the region is empty.
    for (const RectInt& k : rects)
        if (const RectInt c = k.Intersect(within); !c.Empty()) boxes.push_back({c.x, c.y, c.XMax(), c.YMax()});
    pixman_region32_init_rects(&r, boxes.data(), int(boxes.size()));
}

long RegionArea(const pixman_region32_t& region) {
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region), &n);
    long a = 0;
    // The far edges are exclusive, and no pixel counts twice: 4x2 boxes at x 0 and 2 merge into
    // 6x2, area 12.
    for (int i = 0; i < n; ++i) a += long(b[i].x2 - b[i].x1) * (b[i].y2 - b[i].y1);
    return a;
}

void RegionRects(const pixman_region32_t& region, std::vector<RectInt>& out) {
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region), &n);
    out.clear();
    for (int i = 0; i < n; ++i) out.push_back({b[i].x1, b[i].y1, b[i].x2 - b[i].x1, b[i].y2 - b[i].y1});
}

long ClipToRegion(pixman_image_t* image, const pixman_region32_t& region, std::vector<RectInt>* boxes) {
    pixman_image_set_clip_region32(image, const_cast<pixman_region32_t*>(&region));
    if (boxes) RegionRects(region, *boxes);
    return RegionArea(region);
}

}  // namespace engine::render

#include "engine/render/TurnedFootprint.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// The x-range a convex outline covers within rows ya..yb: its corners there and where its
// edges cross those two rows. False when it lies wholly above or below them.
bool RangeWithin(const Outline& o, float ya, float yb, float& x0, float& x1) {
    bool any = false;
    auto take = [&](float x) {
        x0 = any ? std::min(x0, x) : x;
        x1 = any ? std::max(x1, x) : x;
        any = true;
    };
    for (int i = 0; i < o.count; ++i) {
        const Vector2 p = o.points[i], q = o.points[(i + 1) % o.count];
        if (p.y >= ya && p.y <= yb) take(p.x);
        for (float y : {ya, yb})
            if ((p.y - y) * (q.y - y) < 0) take(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y));
    }
    return any;
}

}  // namespace

void AddFootprintBands(const std::vector<Outline>& outlines, float reach, const RectInt& within,
                       std::vector<RectInt>& out) {
    float top = 0, bottom = 0;
    bool any = false;
    for (const Outline& o : outlines)
        for (int i = 0; i < o.count; ++i) {
            top = any ? std::min(top, o.points[i].y) : o.points[i].y;
            bottom = any ? std::max(bottom, o.points[i].y) : o.points[i].y;
            any = true;
        }
    if (!any) return;
    const int y0 = std::max(within.y, int(std::floor(top - reach)));
    const int y1 = std::min(within.YMax(), int(std::ceil(bottom + reach)));
    if (y1 <= y0) return;
    const int rows = std::max(4, (int(std::ceil(bottom - top + 2 * reach)) + 15) / 16);
    // Two x-ranges closer than this are one rectangle: a gap that narrow saves less than
    // another rectangle costs.
    const int JOIN = 8;
    std::vector<std::pair<int, int>> ranges;
    for (int b0 = y0; b0 < y1; b0 += rows) {
        const int b1 = std::min(y1, b0 + rows);
        ranges.clear();
        for (const Outline& o : outlines) {
            float xa = 0, xb = 0;
            // A pixel of these rows is reached when the outline comes within `reach` of
            // its square.
            if (!RangeWithin(o, float(b0) - reach, float(b1) + reach, xa, xb)) continue;
            ranges.push_back({int(std::floor(xa - reach)), int(std::ceil(xb + reach))});
        }
        std::sort(ranges.begin(), ranges.end());
        for (size_t k = 0; k < ranges.size();) {
            int x0 = ranges[k].first, x1 = ranges[k].second;
            for (++k; k < ranges.size() && ranges[k].first <= x1 + JOIN; ++k) x1 = std::max(x1, ranges[k].second);
            const RectInt r = RectInt{x0, b0, x1 - x0, b1 - b0}.Intersect(within);
            if (!r.Empty()) out.push_back(r);
        }
    }
}

}  // namespace engine::render

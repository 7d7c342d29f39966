#include "engine/render/DamageTracker.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ItemMaps.h"
#include "engine/render/PassCollector.h"
#include "engine/render/PixelRegion.h"

namespace engine::render {

namespace {

// A split past every index: everything lies beneath it.
constexpr size_t NO_SPLIT = std::numeric_limits<size_t>::max();

// The parts of a that b does not cover (at most four).
void Subtract(const RectInt& a, const RectInt& b, std::vector<RectInt>& out) {
    const RectInt o = a.Intersect(b);
    if (o.Empty()) {
        out.push_back(a);
        return;
    }
    auto add = [&](RectInt r) {
        if (!r.Empty()) out.push_back(r);
    };
    add({a.x, a.y, a.width, o.y - a.y});
    add({a.x, o.YMax(), a.width, a.YMax() - o.YMax()});
    add({a.x, o.y, o.x - a.x, o.height});
    add({o.XMax(), o.y, a.XMax() - o.XMax(), o.height});
}

// Items of one renderer before and after: those not in both (signature and bounds) are
// damaged. Matched as sets, since items may come and go in the middle (bands of a
// folded image that cross the fold).
void DiffItems(const std::vector<ItemRecord>& cur, const std::vector<ItemRecord>& prev, DamageRegion& region) {
    // Placed alike, an item draws the same bytes wherever its bounds went.
    auto key = [](const ItemRecord& r) {
        if (r.placed != 0) return std::tuple(uint64_t(1), r.placed, 0, 0, 0, 0);
        return std::tuple(uint64_t(0), r.signature, r.bounds.x, r.bounds.y, r.bounds.width, r.bounds.height);
    };
    auto less = [&](const ItemRecord* a, const ItemRecord* b) { return key(*a) < key(*b); };
    std::vector<const ItemRecord*> a, b;
    for (auto& r : cur) a.push_back(&r);
    for (auto& r : prev) b.push_back(&r);
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && less(a[i], b[j]))) {
            region.Add(a[i]->bounds, a[i]->cover);
            ++i;
        } else if (i == a.size() || less(b[j], a[i])) {
            region.Add(b[j]->bounds, b[j]->cover);
            ++j;
        } else {
            ++i, ++j;
        }
    }
}

template <typename Item>
void AddThing(DamageRegion& region, const Item& thing) {
    if constexpr (requires { thing.cover; }) {
        region.Add(thing.bounds, thing.cover);
    } else {
        region.Add(thing.bounds);
    }
}

// The pixels where a quad of image rectangle `uniform` (one colour) drawn through `map`
// shows only that colour: the rectangle mapped, less `reach` texels on each side (how far
// in the filter blends the next texels) and two pixels (a cached copy is placed at whole
// pixels and its scale quantised to move its far edge by at most half a pixel).
RectInt StillPixels(const Rect& uniform, const Affine2D& map, float reach) {
    const Rect m = map.MapRect(uniform);
    const float ix = std::fabs(map.a) * reach + 2, iy = std::fabs(map.d) * reach + 2;
    const int x0 = int(std::ceil(m.x + ix)), y0 = int(std::ceil(m.y + iy));
    const int x1 = int(std::floor(m.XMax() - ix)), y1 = int(std::floor(m.YMax() - iy));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where an upright quad with the same look draws the same pixels at both maps: the
// uniform part of its image, in both places.
RectInt StillBetween(const DrawItem& it, const Affine2D& curMap, const Affine2D& prevMap) {
    Rect uniform{0, 0, 1, 1};
    float reach = 0;
    if (it.texture) {
        const Texture2D& tex = *it.texture;
        // Only texels of the source itself: a part of a texture repeats its edge texels.
        const Rect src = SourceRaster(tex, it.source);
        const int sx0 = int(std::ceil(src.x)), sy0 = int(std::ceil(src.y));
        const RectInt u = tex.UniformRect().Intersect(
            {sx0, sy0, int(std::floor(src.XMax())) - sx0, int(std::floor(src.YMax())) - sy0});
        if (u.Empty()) return {};
        uniform = {float(u.x), float(u.y), float(u.width), float(u.height)};
        // Bilinear filtering mixes in the next texel within half a texel of an edge;
        // nearest sampling takes the texel under the pixel's centre.
        reach = tex.filterMode == FilterMode::Point ? 0.0f : 0.5f;
    }
    return StillPixels(uniform, curMap, reach).Intersect(StillPixels(uniform, prevMap, reach));
}

// A drawn thing that changed: where it was and where it is, or for a renderer of several
// items that kept its place in the order, only the items that changed.
template <typename Item>
void Changed(const Item& cur, const DamageRecord& prev, DamageRegion& region) {
    if constexpr (requires { cur.placed; }) {
        // Moved or scaled by less than the compositor's snapping and quantising can show:
        // the same bytes where they were.
        if (cur.placed != 0 && cur.placed == prev.placed) return;
    }
    if constexpr (requires { cur.slide; }) {
        // Slid sideways, a sprite whose rows are each one colour looks the same between
        // its old and new edges: only the strips its edges crossed change (its soft edges
        // reach a texel in, the boxes' rounding a pixel). An edge lies DRAW_REACH pixels
        // inside its box and draws up to as far outside it.
        const RectInt& a = prev.bounds;
        const RectInt& b = cur.bounds;
        if (cur.slide != 0 && cur.slide == prev.slide && a.y == b.y && a.height == b.height &&
            std::abs(a.width - b.width) <= 2) {
            const int reach = int(std::ceil(cur.texelWidth)) + 2;
            const int span = std::abs(a.x - b.x) + 2 * reach + 2 * DRAW_REACH;
            region.Add({std::min(a.x, b.x) - reach, a.y, span, a.height});
            region.Add({std::min(a.XMax(), b.XMax()) - reach - 2 * DRAW_REACH, a.y,
                        std::abs(a.XMax() - b.XMax()) + 2 * reach + 2 * DRAW_REACH, a.height});
            return;
        }
    }
    if constexpr (requires { cur.look; }) {
        // Moved or scaled but the same otherwise (a sliding easel's blank sheet, a growing
        // blob's opaque core): what its uniform part covers in both places keeps its pixels.
        if (cur.look != 0 && cur.look == prev.look) {
            const RectInt still = StillBetween(cur.items->Items()[0], cur.lookMap, prev.lookMap);
            if (!still.Empty()) {
                region.Add(cur.bounds, cur.cover, still);
                region.Add(prev.bounds, prev.cover, still);
                return;
            }
        }
    }
    if constexpr (requires { cur.shape; }) {
        // Only its colour changed (a fade): it draws where its texture does, in the same
        // place both frames (a ring's inside and its box's corners keep their pixels).
        if (cur.shape != 0 && cur.shape == prev.shape && cur.bounds == prev.bounds && cur.cover.empty()) {
            std::vector<RectInt> cover;
            CoverOf(cur.items->Items()[0], cur.toRaster, cur.bounds, cover);
            region.Add(cur.bounds, cover);
            return;
        }
    }
    if constexpr (requires { cur.itemRecords; }) {
        if (cur.place == prev.place && !cur.itemRecords.empty() && !prev.itemRecords.empty()) {
            DiffItems(cur.itemRecords, prev.itemRecords, region);
            return;
        }
    }
    AddThing(region, cur);
    AddThing(region, prev);
}

// Compares this frame's items (id, bounds, signature) with the last frame's, both in
// drawing order, and reports the rectangles that changed. Walks both lists together
// (an insertion or removal is a one-step skip) and falls back to a lookup by id. Each
// thing's damage goes on its side of a split in the drawing order: above only what lies
// from the split on in both frames (index >= split now, >= prevSplit in the last frame);
// what lies beneath, or moved across, beneath.
template <typename Item>
void DiffSplit(const std::vector<Item>& cur, const std::vector<DamageRecord>& prev, size_t split, size_t prevSplit,
               DamageRegion& beneath, DamageRegion& above) {
    auto side = [&](bool up) -> DamageRegion& { return up ? above : beneath; };
    size_t i = 0, j = 0;
    const size_t n = cur.size(), m = prev.size();
    while (i < n && j < m) {
        if (cur[i].id == prev[j].id) {
            if (cur[i].signature != prev[j].signature || cur[i].bounds != prev[j].bounds)
                Changed(cur[i], prev[j], side(i >= split && j >= prevSplit));
            ++i, ++j;
        } else if (j + 1 < m && cur[i].id == prev[j + 1].id) {
            AddThing(side(j >= prevSplit), prev[j]);
            ++j;
        } else if (i + 1 < n && cur[i + 1].id == prev[j].id) {
            AddThing(side(i >= split), cur[i]);
            ++i;
        } else {
            break;
        }
    }
    if (i == n && j == m) return;
    std::unordered_map<int64_t, size_t> rest;
    rest.reserve(m - j);
    for (size_t k = j; k < m; ++k) rest[prev[k].id] = k;
    for (; i < n; ++i) {
        auto it = rest.find(cur[i].id);
        if (it == rest.end()) {
            AddThing(side(i >= split), cur[i]);
            continue;
        }
        const DamageRecord& p = prev[it->second];
        if (p.signature != cur[i].signature || p.bounds != cur[i].bounds)
            Changed(cur[i], p, side(i >= split && it->second >= prevSplit));
        rest.erase(it);
    }
    for (auto& [id, k] : rest) AddThing(side(k >= prevSplit), prev[k]);
}

// The same with no split: every change in one region.
template <typename Item>
void Diff(const std::vector<Item>& cur, const std::vector<DamageRecord>& prev, DamageRegion& region) {
    DiffSplit(cur, prev, NO_SPLIT, NO_SPLIT, region, region);
}

}  // namespace

void DamageRegion::Add(const RectInt& r0) {
    RectInt r = r0.Intersect(_target);
    if (r.Empty()) return;
    _rects.push_back(r);
    _fine.push_back(r);
}

void DamageRegion::Add(const DamageRegion& other) {
    _rects.insert(_rects.end(), other._rects.begin(), other._rects.end());
    _fine.insert(_fine.end(), other._fine.begin(), other._fine.end());
}

void DamageRegion::Add(const RectInt& bounds, const std::vector<RectInt>& cover) {
    if (cover.empty()) return Add(bounds);
    RectInt r = bounds.Intersect(_target);
    if (r.Empty()) return;
    _rects.push_back(r);
    for (const RectInt& c : cover)
        if (RectInt k = c.Intersect(r); !k.Empty()) _fine.push_back(k);
}

std::vector<RectInt> DamageRegion::Merged(float fullShare) const {
    // The same rectangle twice (a thing that changed in place) or one inside another
    // counts once.
    std::vector<RectInt> rects;
    for (const RectInt& r : _rects) {
        bool inside = false;
        for (const RectInt& k : rects) inside = inside || k.Intersect(r) == r;
        if (inside) continue;
        std::erase_if(rects, [&](const RectInt& k) { return r.Intersect(k) == k; });
        rects.push_back(r);
    }
    // Two rectangles that overlap or nearly touch are drawn as one.
    const size_t MAX_RECTS = 6;
    bool merged = true;
    while (merged && rects.size() > 1) {
        merged = false;
        size_t bi = 0, bj = 0;
        long best = -1;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                RectInt u = rects[i].Union(rects[j]);
                long extra = u.Area() - rects[i].Area() - rects[j].Area() + rects[i].Intersect(rects[j]).Area();
                if (extra <= (rects[i].Area() + rects[j].Area()) / 4) {
                    rects[i] = u;
                    rects.erase(rects.begin() + long(j));
                    merged = true;
                    break;
                }
                if (best < 0 || extra < best) best = extra, bi = i, bj = j;
            }
        if (!merged && rects.size() > MAX_RECTS) {
            rects[bi] = rects[bi].Union(rects[bj]);
            rects.erase(rects.begin() + long(bj));
            merged = true;
        }
    }
    // Disjoint, so that no pixel is drawn twice.
    std::vector<RectInt> disjoint, pieces, rest;
    for (const RectInt& r : rects) {
        pieces.assign(1, r);
        for (const RectInt& d : disjoint) {
            rest.clear();
            for (const RectInt& p : pieces) Subtract(p, d, rest);
            pieces.swap(rest);
        }
        disjoint.insert(disjoint.end(), pieces.begin(), pieces.end());
    }
    if (double(Area()) > fullShare * double(_target.Area())) return {_target};
    return disjoint;
}

void DamageRegion::Add(const RectInt& bounds, const std::vector<RectInt>& cover, const RectInt& still) {
    if (still.Empty()) return Add(bounds, cover);
    RectInt r = bounds.Intersect(_target);
    if (r.Empty()) return;
    const size_t planned = _rects.size();
    Subtract(r, still, _rects);
    if (cover.empty()) {
        _fine.insert(_fine.end(), _rects.begin() + long(planned), _rects.end());
        return;
    }
    for (const RectInt& c : cover)
        if (RectInt k = c.Intersect(r); !k.Empty()) Subtract(k, still, _fine);
}

long DamageRegion::Area() const { return RegionArea(PixelRegion(_fine, _target).r); }

long DamageRegion::Clip(pixman_image_t* image, const RectInt& rect, std::vector<RectInt>* boxes) const {
    const PixelRegion region(_fine, rect);
    return ClipToRegion(image, region.r, boxes);
}

void DamageRegion::Unclip(pixman_image_t* image) { pixman_image_set_clip_region32(image, nullptr); }

void DamageTracker::Track(const RenderPass& pass, PassRecord& record, bool full, DamageRegion& region) {
    TrackSplit(pass, record, full, NO_SPLIT, NO_SPLIT, region, region);
}

void DamageTracker::TrackSplit(const RenderPass& pass, PassRecord& record, bool full, size_t split, size_t prevSplit,
                               DamageRegion& beneath, DamageRegion& above) {
    if (!full && record.signature == pass.signature) {
        DiffSplit(pass.entries, record.entries, split, prevSplit, beneath, above);
        Diff(pass.masks, record.masks, beneath);
    } else {
        beneath.Add(beneath.Target());
    }
    Remember(pass.entries, record.entries);
    Remember(pass.masks, record.masks);
    record.signature = pass.signature;
}

bool DamageTracker::AppendOnly(const RenderPass& pass, const PassRecord& record, std::vector<size_t>& added) {
    const auto& cur = pass.entries;
    const auto& prev = record.entries;
    added.clear();
    if (record.signature != pass.signature || pass.masks.size() != record.masks.size()) return false;
    for (size_t k = 0; k < pass.masks.size(); ++k)
        if (pass.masks[k].id != record.masks[k].id || pass.masks[k].signature != record.masks[k].signature ||
            pass.masks[k].bounds != record.masks[k].bounds)
            return false;
    size_t j = 0;
    for (size_t i = 0; i < cur.size(); ++i) {
        if (j < prev.size() && cur[i].id == prev[j].id) {
            if (cur[i].signature != prev[j].signature || cur[i].bounds != prev[j].bounds) return false;
            ++j;
        } else {
            added.push_back(i);
        }
    }
    if (j != prev.size() || added.size() > cur.size() / 4 + 8) return false;
    for (size_t a = 0; a < added.size(); ++a) {
        size_t next = a + 1;
        for (size_t l = added[a] + 1; l < cur.size(); ++l) {
            if (next < added.size() && added[next] == l) {
                ++next;
                continue;
            }
            if (cur[l].bounds.Overlaps(cur[added[a]].bounds)) return false;
        }
    }
    return true;
}

bool DamageTracker::SameView(const RenderPass& pass) const {
    auto it = _cameras.find(pass.camera->GetInstanceID());
    return it != _cameras.end() && it->second.signature == pass.signature;
}

void DamageTracker::TrackCamera(const RenderPass& pass, bool full, DamageRegion& region) {
    Track(pass, _cameras[pass.camera->GetInstanceID()], full, region);
}

void DamageTracker::TrackCameraSplit(const RenderPass& pass, bool full, size_t split, size_t prevSplit,
                                     DamageRegion& beneath, DamageRegion& above) {
    TrackSplit(pass, _cameras[pass.camera->GetInstanceID()], full, split, prevSplit, beneath, above);
}

void DamageTracker::TrackOverlay(uint64_t overlay, std::vector<ItemRecord> now, bool full, DamageRegion& region) {
    OverlayRecord& rec = _overlays[overlay];
    rec.seen = true;
    if (!full) {
        // In order, an item put in or taken out skipped over: the items after it are the
        // same ones drawn in the same order, not changes.
        const auto& prev = rec.items;
        size_t i = 0, j = 0;
        while (i < now.size() || j < prev.size()) {
            if (i < now.size() && j < prev.size() && now[i] == prev[j]) {
                ++i, ++j;
            } else if (j + 1 < prev.size() && i < now.size() && now[i] == prev[j + 1]) {
                region.Add(prev[j].bounds, prev[j].cover);
                ++j;
            } else if (i + 1 < now.size() && j < prev.size() && now[i + 1] == prev[j]) {
                region.Add(now[i].bounds, now[i].cover);
                ++i;
            } else if (i < now.size() && j < prev.size() && now[i].look != 0 && now[i].look == prev[j].look) {
                // Moved or scaled only (a pulsing button's slices): its uniform middle in
                // both places keeps its pixels.
                const RectInt still = StillBetween(*now[i].item, now[i].lookMap, prev[j].lookMap);
                region.Add(now[i++].bounds, {}, still);
                region.Add(prev[j++].bounds, {}, still);
            } else {
                if (i < now.size()) region.Add(now[i].bounds, now[i].cover), ++i;
                if (j < prev.size()) region.Add(prev[j].bounds, prev[j].cover), ++j;
            }
        }
    }
    rec.items = std::move(now);
}

bool DamageTracker::EndCameras(const std::vector<int64_t>& order) {
    const bool same = order == _lastOrder;
    std::erase_if(_cameras,
                  [&](const auto& kv) { return std::find(order.begin(), order.end(), kv.first) == order.end(); });
    _lastOrder = order;
    return same;
}

void DamageTracker::EndOverlays(DamageRegion& region) {
    for (auto it = _overlays.begin(); it != _overlays.end();) {
        if (!it->second.seen) {
            for (auto& item : it->second.items) region.Add(item.bounds, item.cover);
            it = _overlays.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

void DamageTracker::Clear() {
    _cameras.clear();
    _overlays.clear();
    _lastOrder.clear();
}

}  // namespace engine::render

#include "engine/render/DamageTracker.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace engine::render {

namespace {

// Compares this frame's items (id, bounds, signature) with the last frame's, both in
// drawing order, and reports the rectangles that changed. Walks both lists together
// (an insertion or removal is a one-step skip) and falls back to a lookup by id.
template <typename Item, typename Damage>
void Diff(const std::vector<Item>& cur, const std::vector<DamageRecord>& prev, Damage&& damage) {
    size_t i = 0, j = 0;
    const size_t n = cur.size(), m = prev.size();
    while (i < n && j < m) {
        if (cur[i].id == prev[j].id) {
            if (cur[i].signature != prev[j].signature || cur[i].bounds != prev[j].bounds) {
                damage(cur[i].bounds);
                damage(prev[j].bounds);
            }
            ++i, ++j;
        } else if (j + 1 < m && cur[i].id == prev[j + 1].id) {
            damage(prev[j++].bounds);
        } else if (i + 1 < n && cur[i + 1].id == prev[j].id) {
            damage(cur[i++].bounds);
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
            damage(cur[i].bounds);
            continue;
        }
        const DamageRecord& p = prev[it->second];
        if (p.signature != cur[i].signature || p.bounds != cur[i].bounds) {
            damage(cur[i].bounds);
            damage(p.bounds);
        }
        rest.erase(it);
    }
    for (auto& [id, k] : rest) damage(prev[k].bounds);
}

}  // namespace

void DamageRegion::Add(const RectInt& r0) {
    RectInt r = r0.Intersect(_target);
    if (!r.Empty()) _rects.push_back(r);
}

std::vector<RectInt> DamageRegion::Merged(float fullShare) const {
    // Two rectangles that overlap or nearly touch are drawn as one.
    std::vector<RectInt> rects = _rects;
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
    long area = 0;
    for (const RectInt& r : rects) area += r.Area();
    if (double(area) > fullShare * double(_target.Area())) return {_target};
    return rects;
}

void DamageTracker::Track(const RenderPass& pass, PassRecord& record, bool full, DamageRegion& region) {
    auto damage = [&](const RectInt& r) { region.Add(r); };
    if (!full && record.signature == pass.signature) {
        Diff(pass.entries, record.entries, damage);
        Diff(pass.masks, record.masks, damage);
    } else {
        region.Add(region.Target());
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

void DamageTracker::TrackOverlay(uint64_t overlay, OverlayItems now, bool full, DamageRegion& region) {
    OverlayRecord& rec = _overlays[overlay];
    rec.seen = true;
    if (!full) {
        size_t n = std::max(now.size(), rec.items.size());
        for (size_t i = 0; i < n; ++i) {
            bool hasNow = i < now.size(), hasPrev = i < rec.items.size();
            if (hasNow && hasPrev && now[i] == rec.items[i]) continue;
            if (hasNow) region.Add(now[i].second);
            if (hasPrev) region.Add(rec.items[i].second);
        }
    }
    rec.items = std::move(now);
}

bool DamageTracker::EndCameras(const std::vector<int64_t>& order) {
    const bool same = order == _lastOrder;
    std::erase_if(_cameras, [&](const auto& kv) { return std::find(order.begin(), order.end(), kv.first) == order.end(); });
    _lastOrder = order;
    return same;
}

void DamageTracker::EndOverlays(DamageRegion& region) {
    for (auto it = _overlays.begin(); it != _overlays.end();) {
        if (!it->second.seen) {
            for (auto& [s, b] : it->second.items) region.Add(b);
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

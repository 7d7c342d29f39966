#pragma once
// What changed on a target since its last frame. Each drawn thing (renderer, mask,
// overlay item) has an id, raster bounds and a signature; a thing added, removed or
// with another signature or bounds damages where it was and where it is. The damage is
// a list of rectangles of the target, merged into a few before drawing, or the whole
// target when that is most of it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/RenderPass.h"

typedef union pixman_image pixman_image_t;

namespace engine::render {

// Rectangles of a target to recompose, each clipped to the target.
class DamageRegion {
public:
    explicit DamageRegion(const RectInt& target) : _target(target) {}
    void Add(const RectInt& r);
    // A thing within `bounds` that draws only within `cover` (if given): drawing takes
    // the bounds, the damage only the cover.
    void Add(const RectInt& bounds, const std::vector<RectInt>& cover);
    // The same, less what lies in `still` (pixels known not to change).
    void Add(const RectInt& bounds, const std::vector<RectInt>& cover, const RectInt& still);
    const RectInt& Target() const { return _target; }
    const std::vector<RectInt>& Rects() const { return _rects; }
    // What is damaged (the covers within the rectangles planned), overlapping.
    const std::vector<RectInt>& Damaged() const { return _fine; }
    // Adds another region's damage (of the same target).
    void Add(const DamageRegion& other);
    bool Empty() const { return _rects.empty(); }
    // Pixels damaged (each once).
    long Area() const;
    // The rectangles to draw: few, larger and disjoint (every one costs a pass over what
    // overlaps it), or the whole target when the damage covers more than `fullShare` of it.
    std::vector<RectInt> Merged(float fullShare) const;
    // Limits drawing into `image` to the damage within `rect` (pixman clips what it
    // composites there) and returns the area left; Unclip lifts it. `boxes` gets the
    // region's disjoint rectangles.
    long Clip(pixman_image_t* image, const RectInt& rect, std::vector<RectInt>* boxes = nullptr) const;
    static void Unclip(pixman_image_t* image);

private:
    RectInt _target;
    std::vector<RectInt> _rects;  // what drawing is planned on
    std::vector<RectInt> _fine;   // what is damaged
};

// One drawn thing as of its last frame.
struct DamageRecord {
    int64_t id;
    RectInt bounds;
    uint64_t signature;
    uint64_t place = 0;
    std::vector<ItemRecord> itemRecords;
    std::vector<RectInt> cover;
    uint64_t slide = 0;
    float texelWidth = 0;
    uint64_t look = 0;
    Affine2D lookMap;
    uint64_t shape = 0;
    uint64_t placed = 0;
};

// A pass as of its last frame.
struct PassRecord {
    uint64_t signature = 0;
    std::vector<DamageRecord> entries;  // in drawing order
    std::vector<DamageRecord> masks;
};

template <typename Item>
void Remember(const Item* cur, size_t n, std::vector<DamageRecord>& out) {
    out.resize(n);
    for (size_t k = 0; k < n; ++k) {
        DamageRecord& r = out[k];
        r.id = cur[k].id, r.bounds = cur[k].bounds, r.signature = cur[k].signature;
        if constexpr (requires { cur[k].itemRecords; }) {
            r.place = cur[k].place;
            r.itemRecords = cur[k].itemRecords;
            r.cover = cur[k].cover;
            r.slide = cur[k].slide;
            r.texelWidth = cur[k].texelWidth;
            r.look = cur[k].look;
            r.lookMap = cur[k].lookMap;
            r.shape = cur[k].shape;
            r.placed = cur[k].placed;
        } else if constexpr (requires { cur[k].cover; }) {
            r.cover = cur[k].cover;
        }
    }
}
template <typename Item>
void Remember(const std::vector<Item>& cur, std::vector<DamageRecord>& out) {
    Remember(cur.data(), cur.size(), out);
}

class DamageTracker {
public:
    // Adds what changed in `pass` since `record` to `region` (all of it when `full` or
    // the camera changed) and records the pass.
    static void Track(const RenderPass& pass, PassRecord& record, bool full, DamageRegion& region);
    // True when the only change since `record` is renderers added on top, with nothing
    // already there drawn over them: they can be drawn onto the last image (masking
    // distributes over compositing). `added` gets their indices.
    static bool AppendOnly(const RenderPass& pass, const PassRecord& record, std::vector<size_t>& added);
    // Track, with the damage split at an entry of the drawing order (a kept backdrop
    // holds what lies beneath it): into `above` what changed only among the entries from
    // `split` on (from `prevSplit` on in the last frame), all else into `beneath`
    // (an entry moved across the split, the masks, a changed view).
    static void TrackSplit(const RenderPass& pass, PassRecord& record, bool full, size_t split, size_t prevSplit,
                           DamageRegion& beneath, DamageRegion& above);

    // --- the screen: its cameras' passes and the overlays, frame by frame ---
    // False when the camera was not drawn last frame or its view changed (redraw all).
    bool SameView(const RenderPass& pass) const;
    void TrackCamera(const RenderPass& pass, bool full, DamageRegion& region);
    void TrackOverlay(uint64_t overlay, std::vector<ItemRecord> items, bool full, DamageRegion& region);
    // TrackCamera, split as TrackSplit.
    void TrackCameraSplit(const RenderPass& pass, bool full, size_t split, size_t prevSplit, DamageRegion& beneath,
                          DamageRegion& above);
    // After the cameras: forgets those not drawn. False when the screen cameras are not
    // the last frame's, in the same order.
    bool EndCameras(const std::vector<int64_t>& cameraOrder);
    // After the overlays: damages where the items of overlays gone were, and forgets them.
    void EndOverlays(DamageRegion& region);
    // The same, the items of the gone overlays for which `wasAbove` holds into `above`.
    template <typename Pred>
    void EndOverlays(DamageRegion& region, DamageRegion& above, Pred wasAbove) {
        for (auto& [id, rec] : _overlays)
            if (!rec.seen && wasAbove(id)) {
                for (auto& item : rec.items) above.Add(item.bounds);
                rec.items.clear();
            }
        EndOverlays(region);
    }
    void Clear();

private:
    std::unordered_map<int64_t, PassRecord> _cameras;
    struct OverlayRecord {
        std::vector<ItemRecord> items;
        bool seen = false;
    };
    std::unordered_map<uint64_t, OverlayRecord> _overlays;
    std::vector<int64_t> _lastOrder;
};

}  // namespace engine::render

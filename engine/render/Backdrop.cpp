#include "engine/render/Backdrop.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/PixelRegion.h"

namespace engine::render {

namespace {

uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

uint64_t Look(uint64_t signature, const RectInt& b) {
    return Mix(Mix(Mix(Mix(signature, uint64_t(b.x)), uint64_t(b.y)), uint64_t(b.width)), uint64_t(b.height));
}

// The collector's drawing order: sorting position, farther first, then enabling order.
bool Before(const PassEntry& e, const SortingPosition& pos, float distance, uint64_t sequence) {
    if (e.pos != pos) return e.pos < pos;
    if (e.distance != distance) return e.distance > distance;
    return e.sequence < sequence;
}

bool Direct(const RenderPass& pass, const PassEntry& e) {
    return e.interaction == SpriteMaskInteraction::None ||
           (e.interaction == SpriteMaskInteraction::VisibleOutsideMask && pass.maskSets[e.maskSet].empty());
}

}  // namespace

Backdrop::~Backdrop() {
    Release();
    pixman_region32_fini(&_held);
    if (_redrawSet) pixman_region32_fini(&_redraw);
}

bool Backdrop::Anchor::Same(const Anchor& o) const {
    if (overlay != o.overlay) return false;
    return overlay ? overlayKey == o.overlayKey : camera == o.camera && entry == o.entry;
}

bool Backdrop::Plan(const std::vector<RenderPass>& passes, const std::vector<OverlayKey>& overlays,
                    const std::vector<std::vector<ItemRecord>>& overlayItems, const RectInt& screen, bool full) {
    if (screen.width != _width || screen.height != _height) {
        Release();
        _width = screen.width, _height = screen.height;
    }
    // The lowest large thing that changed since the last frame, in drawing order.
    const long large = std::max(1L, screen.Area() / LARGE_SHARE);
    _largeNow.clear();
    bool found = false;
    Anchor candidate;
    Split candidateAt;
    for (size_t k = 0; k < passes.size(); ++k) {
        const RenderPass& pass = passes[k];
        const int64_t camera = pass.camera->GetInstanceID();
        for (size_t e = 0; e < pass.entries.size(); ++e) {
            const PassEntry& entry = pass.entries[e];
            if (entry.bounds.Intersect(screen).Area() < large) continue;
            const uint64_t key = Mix(Mix(1, uint64_t(camera)), uint64_t(entry.id));
            const uint64_t look = Look(entry.signature, entry.bounds);
            _largeNow[key] = look;
            // With nothing beneath it, a split holds nothing worth keeping; in a frame
            // redrawn whole everything is new.
            if (found || full || (k == 0 && e == 0)) continue;
            if (auto it = _large.find(key); it != _large.end() && it->second == look) continue;
            found = true;
            candidate = {false, camera, entry.id, entry.pos, entry.distance, entry.sequence, {}};
            candidateAt = {k, e};
        }
    }
    for (size_t j = 0; j < overlays.size(); ++j) {
        uint64_t look = 0;
        bool any = false;
        for (const ItemRecord& item : overlayItems[j])
            if (item.bounds.Intersect(screen).Area() >= large)
                look = Mix(look, Look(item.signature, item.bounds)), any = true;
        const uint64_t key = Mix(2, overlays[j].sequence);
        if (any) _largeNow[key] = look;
        if (found || full) continue;
        auto it = _large.find(key);
        // A large item come, gone or changed.
        if (any != (it != _large.end()) || (any && it->second != look)) {
            found = true;
            candidate = {};
            candidate.overlay = true;
            candidate.overlayKey = overlays[j];
            candidateAt = {passes.size(), j};
        }
    }
    _large.swap(_largeNow);

    // The split follows the lowest large change; with none, it stays where it was.
    Split kept;
    const size_t lastEntry = _at.entry;
    const bool keeps = (!found || _anchor.Same(candidate)) && _planned && Resolve(passes, overlays, kept);
    if (keeps) {
        _at = kept;
        _previousEntry = lastEntry;
    } else if (found) {
        Drop();
        _anchor = candidate;
        _at = candidateAt;
        _previousEntry = candidateAt.entry;
        _planned = true;
    } else {
        _planned = false;
        Drop();
    }

    // Which overlays lie above: a gone one's pixels are above or beneath as they were;
    // one re-sorted across the split leaves the backdrop wrong where it draws.
    _overlayAboveLast.swap(_overlayAbove);
    _overlayAbove.clear();
    for (size_t j = 0; j < overlays.size(); ++j) {
        const bool above = _planned && (_at.pass < passes.size() || j >= _at.entry);
        _overlayAbove[overlays[j].sequence] = above;
        if (auto it = _overlayAboveLast.find(overlays[j].sequence);
            it != _overlayAboveLast.end() && it->second != above)
            Drop();
    }
    return _planned;
}

bool Backdrop::Resolve(const std::vector<RenderPass>& passes, const std::vector<OverlayKey>& overlays, Split& at) {
    if (_anchor.overlay) {
        size_t j = 0;
        while (j < overlays.size() && overlays[j] < _anchor.overlayKey) ++j;
        at = {passes.size(), j};
        return true;
    }
    for (size_t k = 0; k < passes.size(); ++k) {
        if (passes[k].camera->GetInstanceID() != _anchor.camera) continue;
        const auto& es = passes[k].entries;
        size_t e = _at.entry < es.size() && es[_at.entry].id == _anchor.entry ? _at.entry : 0;
        while (e < es.size() && es[e].id != _anchor.entry) ++e;
        if (e < es.size()) {
            const PassEntry& found = es[e];
            // Re-sorted, the split entry moves others across it without their changing.
            if (found.pos != _anchor.pos || found.distance != _anchor.distance || found.sequence != _anchor.sequence) {
                Drop();
                _anchor.pos = found.pos, _anchor.distance = found.distance, _anchor.sequence = found.sequence;
            }
        } else {
            // Gone (the card faded out): the split stays where it would be drawn.
            e = 0;
            while (e < es.size() && Before(es[e], _anchor.pos, _anchor.distance, _anchor.sequence)) ++e;
        }
        at = {k, e};
        return true;
    }
    return false;
}

bool Backdrop::WasAbove(uint64_t overlaySequence) const {
    auto it = _overlayAboveLast.find(overlaySequence);
    return _planned && it != _overlayAboveLast.end() && it->second;
}

void Backdrop::Forget(const DamageRegion& beneath, bool full) {
    if (full) {
        Drop();
        return;
    }
    PixelRegion b(beneath.Damaged(), beneath.Target());
    pixman_region32_subtract(&_held, &_held, &b.r);
}

bool Backdrop::Use(const DamageRegion& beneath, const DamageRegion& total, bool full, bool exact,
                   DamageRegion& redraw) {
    _used = false;
    const RectInt screen{0, 0, _width, _height};
    if (!_planned || !exact) {
        Forget(beneath, false);
        return false;
    }
    PixelRegion t = full ? PixelRegion(screen) : PixelRegion(total.Damaged(), screen);
    PixelRegion b(beneath.Damaged(), screen);
    PixelRegion onlyAbove;
    pixman_region32_subtract(&onlyAbove.r, &t.r, &b.r);
    // Copying costs a little per pixel: worth it where the scene beneath needs no drawing.
    const long gain = RegionArea(onlyAbove.r);
    if (gain < std::max(RegionArea(t.r) / 4, screen.Area() / 64)) {
        Forget(beneath, false);
        return false;
    }
    if (!_image) {
        // Pages are touched only where the backdrop is first drawn.
        _image = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, _width, _height, nullptr, _width * 4);
        pixman_region32_clear(&_held);
    }
    if (!_redrawSet) pixman_region32_init(&_redraw), _redrawSet = true;
    pixman_region32_subtract(&_redraw, &t.r, &_held);
    // What is drawn beneath: where it changed, and where it is not held yet (a few
    // rectangles, or their bounds).
    redraw.Add(beneath);
    if (pixman_region32_n_rects(&_redraw) > MAX_BOXES) {
        const pixman_box32_t* e = pixman_region32_extents(&_redraw);
        redraw.Add(RectInt{e->x1, e->y1, e->x2 - e->x1, e->y2 - e->y1});
    } else {
        std::vector<RectInt> rects;
        RegionRects(_redraw, rects);
        for (const RectInt& r : rects) redraw.Add(r);
    }
    pixman_region32_union(&_redraw, &_redraw, &b.r);
    pixman_region32_union(&_held, &_held, &t.r);
    _used = true;
    _idle = 0;
    return true;
}

long Backdrop::Clip(const RectInt& rect, std::vector<RectInt>* boxes) {
    PixelRegion within(rect);
    PixelRegion r;
    pixman_region32_intersect(&r.r, &_redraw, &within.r);
    return ClipToRegion(_image, r.r, boxes);
}

void Backdrop::EndFrame() {
    if (_image) pixman_image_set_clip_region32(_image, nullptr);
    if (!_used && (_planned || _image) && ++_idle > RELEASE_FRAMES) Release();
    _used = false;
}

void Backdrop::Drop() {
    // Its pixels are worth nothing now: freed, so that memory holds only what the
    // backdrop is drawn for next (a can's path rather than the last dim's whole screen).
    if (_image) pixman_image_unref(_image);
    _image = nullptr;
    pixman_region32_clear(&_held);
}

void Backdrop::Release() {
    if (_image) pixman_image_unref(_image);
    _image = nullptr;
    pixman_region32_clear(&_held);
    _planned = false;
    _idle = 0;
}

bool Backdrop::SplitsNoRun(const RenderPass& pass, size_t entry) {
    std::vector<std::pair<SpriteMaskInteraction, int>> beneath;
    for (size_t k = 0; k < entry && k < pass.entries.size(); ++k) {
        const PassEntry& e = pass.entries[k];
        if (Direct(pass, e)) continue;
        if (std::find(beneath.begin(), beneath.end(), std::pair(e.interaction, e.maskSet)) == beneath.end())
            beneath.emplace_back(e.interaction, e.maskSet);
    }
    for (size_t k = entry; k < pass.entries.size(); ++k) {
        const PassEntry& e = pass.entries[k];
        if (!Direct(pass, e) &&
            std::find(beneath.begin(), beneath.end(), std::pair(e.interaction, e.maskSet)) != beneath.end())
            return false;
    }
    return true;
}

}  // namespace engine::render

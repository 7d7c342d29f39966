#include "engine/render/PassCollector.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/ItemMaps.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Signature.h"
#include "engine/render/TurnedFootprint.h"

namespace engine::render {

namespace {

uint64_t ItemSignature(const DrawItem& it, const std::vector<Rect>& clips) {
    uint64_t h = Mix(0, uint64_t(it.kind));
    if (it.texture) h = Mix(Mix(h, it.texture->Uid()), it.texture->Version());
    for (float f :
         {it.source.x, it.source.y, it.source.width, it.source.height, it.transform.a, it.transform.b, it.transform.c,
          it.transform.d, it.transform.tx, it.transform.ty, it.color.r, it.color.g, it.color.b, it.color.a})
        h = MixF(h, f);
    if (it.clip >= 0 && it.clip < int(clips.size())) {
        const Rect& c = clips[it.clip];
        for (float f : {c.x, c.y, c.width, c.height}) h = MixF(h, f);
    }
    for (auto& p : it.clipPolygon) h = MixF(MixF(h, p.x), p.y);
    if (it.kind == DrawItem::Kind::Text) {
        h = Mix(h, std::hash<std::string>()(it.text));
        h = Mix(h, std::hash<std::string>()(it.style.font));
        for (float f : {it.style.size, it.style.lineSpacing}) h = MixF(h, f);
        h = Mix(h, uint64_t(it.style.alignH) * 7 + uint64_t(it.style.alignV) * 3 + it.style.wrap);
    }
    return h;
}

// Sprites at least this large, and at least a 64th of the target, damage only where
// their texture draws: working that out for each of hundreds of blobs every frame would
// cost more than it saves.
constexpr long COVER_MIN_PIXELS = 64 * 64;

// Items at least this large damage where they draw (a turned one its footprint's bands,
// an upright one its texture's cover) instead of their box, and so do sprites this large
// when only their colour changes; below it a box is about as cheap to recompose.
constexpr long FOOTPRINT_MIN_PIXELS = 32 * 32;

// Where a turned quad draws within `bounds` (destination raster), as bands of rows (see
// AddFootprintBands): its clip polygon's outline, or with `useCover` each rectangle of its
// texture's cover (a texel around it for the filter), or the quad. Reaches DRAW_REACH
// pixels past the outline, as the box does. Left empty for an upright or small item.
void FootprintOf(const DrawItem& it, const Affine2D& toRaster, const RectInt& bounds, bool useCover,
                 std::vector<RectInt>& out) {
    if (it.kind != DrawItem::Kind::Quad || bounds.Area() < FOOTPRINT_MIN_PIXELS) return;
    const Affine2D quad = toRaster * it.transform;
    if (!quad.Turns()) return;
    std::vector<Outline> outlines;
    auto add = [&](const Affine2D& map, std::initializer_list<Vector2> corners) {
        Outline o;
        for (Vector2 p : corners) o.points[o.count++] = map.Apply(p);
        outlines.push_back(o);
    };
    if (!it.clipPolygon.empty()) {
        if (it.clipPolygon.size() > size_t(Outline::MAX_POINTS)) return;
        Outline o;
        for (Vector2 p : it.clipPolygon) o.points[o.count++] = quad.Apply(p);
        outlines.push_back(o);
    } else if (useCover && it.texture && it.source.width > 0 && it.source.height > 0) {
        const Texture2D& tex = *it.texture;
        const Affine2D map = quad * ImageToUnit(tex, it.source);
        const RectInt src = OuterRect(SourceRaster(tex, it.source));
        for (const RectInt& c : tex.Cover()) {
            const RectInt k = Grow(c, 1).Intersect(src);
            if (k.Empty()) continue;
            const float x0 = float(k.x), y0 = float(k.y), x1 = float(k.XMax()), y1 = float(k.YMax());
            add(map, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        }
        // All transparent: it draws nothing.
        if (outlines.empty()) out.push_back({});
    } else {
        add(quad, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    }
    AddFootprintBands(outlines, float(DRAW_REACH), bounds, out);
    if (out.empty()) out.push_back({});
}

// The look of a single upright sprite of a texture whose rows are each one colour, but
// for its horizontal place (see PassEntry::slide). Computed after the entry's place.
void SlideOf(const DrawItem& it, const Affine2D& toRaster, PassEntry& e) {
    if (it.kind != DrawItem::Kind::Quad || !it.texture || it.clip >= 0 || !it.clipPolygon.empty() ||
        it.source.width <= 0 || it.source.height <= 0)
        return;
    const Texture2D& tex = *it.texture;
    const Affine2D map = toRaster * it.transform * ImageToUnit(tex, it.source);
    if (map.Turns() || !tex.RowsUniform()) return;
    uint64_t h = Mix(Mix(e.place, tex.Uid()), tex.Version());
    for (float f : {it.source.x, it.source.y, it.source.width, it.source.height, map.a, map.d, map.ty, it.color.r,
                    it.color.g, it.color.b, it.color.a})
        h = MixF(h, f);
    e.slide = h | 1;
    // How far in from its edges a texel's colour is blended with the next: nowhere for
    // nearest sampling (a stretched solid's few texels are crisp).
    e.texelWidth = tex.filterMode == FilterMode::Point ? 0.0f : std::fabs(map.a);
}

// What makes the look of an upright quad but its map (see PassEntry::look), mixed into
// `h`, and the map; false for any other item.
bool LookOf(const DrawItem& it, const Affine2D& toRaster, uint64_t& look, Affine2D& lookMap) {
    if (it.kind != DrawItem::Kind::Quad || it.clip >= 0 || !it.clipPolygon.empty()) return false;
    Affine2D map = toRaster * it.transform;
    uint64_t h = look;
    if (it.texture) {
        const Texture2D& tex = *it.texture;
        if (it.source.width <= 0 || it.source.height <= 0) return false;
        map = map * ImageToUnit(tex, it.source);
        h = Mix(Mix(Mix(h, tex.Uid()), tex.Version()), uint64_t(tex.filterMode));
        for (float f : {it.source.x, it.source.y, it.source.width, it.source.height}) h = MixF(h, f);
    }
    if (map.Turns()) return false;
    for (float f : {it.color.r, it.color.g, it.color.b, it.color.a}) h = MixF(h, f);
    look = h | 1;
    lookMap = map;
    return true;
}

// What decides where a textured quad draws, not in what colour: its texture, source and
// map (see PassEntry::shape), mixed into `h`; 0 for an item with clips or no texture.
uint64_t ShapeOf(const DrawItem& it, const Affine2D& toRaster, uint64_t h) {
    if (it.kind != DrawItem::Kind::Quad || !it.texture || it.clip >= 0 || !it.clipPolygon.empty()) return 0;
    const Affine2D map = toRaster * it.transform;
    h = Mix(Mix(h, it.texture->Uid()), it.texture->Version());
    for (float f :
         {it.source.x, it.source.y, it.source.width, it.source.height, map.a, map.b, map.c, map.d, map.tx, map.ty})
        h = MixF(h, f);
    return h | 1;
}

// All that makes an item's pixels, mixed into `h`, with where `placing` puts them in
// place of its map (Compositor::Placement): two frames of the same value draw the same
// bytes. 0 for an item whose pixels follow its map (a polygon's edges, text laid out
// at its size, a solid quad off whole pixels, a map the compositor does not snap).
uint64_t PlacedOf(const DrawItem& it, const std::vector<Rect>& clips, const Affine2D& toRaster,
                  const Compositor& placing, uint64_t h) {
    if (it.kind != DrawItem::Kind::Quad || !it.clipPolygon.empty()) return 0;
    const Affine2D m = toRaster * it.transform;
    uint64_t where;
    if (it.texture) {
        const Texture2D& tex = *it.texture;
        if (it.source.width <= 0 || it.source.height <= 0) return 0;
        where = placing.Placement(tex, SourceRaster(tex, it.source), m * ImageToUnit(tex, it.source), it.color);
        h = Mix(Mix(Mix(h, tex.Uid()), tex.Version()), uint64_t(tex.filterMode));
        for (float f : {it.source.x, it.source.y, it.source.width, it.source.height}) h = MixF(h, f);
    } else {
        where = Compositor::QuadPlacement(m);
    }
    if (where == 0) return 0;
    h = Mix(h, where);
    for (float f : {it.color.r, it.color.g, it.color.b, it.color.a}) h = MixF(h, f);
    if (it.clip >= 0 && it.clip < int(clips.size())) {
        const RectInt c = ClipRaster(toRaster, clips[it.clip]);
        h = Mix(Mix(h, uint64_t(uint32_t(c.x)) << 32 | uint32_t(c.y)),
                uint64_t(uint32_t(c.width)) << 32 | uint32_t(c.height));
    }
    return h | 1;
}

}  // namespace

void CoverOf(const DrawItem& it, const Affine2D& toRaster, const RectInt& bounds, std::vector<RectInt>& out) {
    if (it.kind != DrawItem::Kind::Quad || !it.texture || it.source.width <= 0 || it.source.height <= 0) return;
    const Texture2D& tex = *it.texture;
    const Affine2D map = toRaster * it.transform * ImageToUnit(tex, it.source);
    const RectInt src = OuterRect(SourceRaster(tex, it.source));
    for (const RectInt& c : tex.Cover()) {
        RectInt k = Grow(c, 1).Intersect(src);
        if (k.Empty()) continue;
        RectInt m = Grow(OuterRect(map.MapRect(Rect(float(k.x), float(k.y), float(k.width), float(k.height)))),
                         DRAW_REACH);
        m = m.Intersect(bounds);
        if (!m.Empty()) out.push_back(m);
    }
    if (out.empty()) out.push_back({});
}

RectInt ClipRaster(const Affine2D& toRaster, const Rect& r) {
    Rect m = toRaster.MapRect(r);
    int x0 = int(std::lround(m.x)), y0 = int(std::lround(m.y));
    return {x0, y0, int(std::lround(m.XMax())) - x0, int(std::lround(m.YMax())) - y0};
}

std::vector<ItemRecord> PassCollector::Items(const DrawList& list, const Affine2D& toRaster,
                                             const Compositor* placing) {
    const auto& items = list.Items();
    const auto& clips = list.ClipRects();
    std::vector<ItemRecord> now;
    now.reserve(items.size());
    for (const DrawItem& it : items) {
        RectInt b = Grow(OuterRect((toRaster * it.transform).MapRect({0, 0, 1, 1})), DRAW_REACH);
        if (it.clip >= 0 && it.clip < int(clips.size())) b = b.Intersect(Grow(ClipRaster(toRaster, clips[it.clip]), 1));
        ItemRecord rec;
        rec.signature = ItemSignature(it, clips);
        rec.bounds = b;
        rec.item = &it;
        // Items large enough damage only where they draw (a soft puff's disc is under
        // half of its box; a turned band its rows' footprint).
        FootprintOf(it, toRaster, b, true, rec.cover);
        if (rec.cover.empty() && b.Area() >= FOOTPRINT_MIN_PIXELS) {
            CoverOf(it, toRaster, b, rec.cover);
            // As one rectangle: dozens of puffs a frame, each in several, would cut the
            // clip region every composite walks into twice as many boxes, for 1 % of
            // the pixels.
            if (rec.cover.size() > 1) {
                RectInt one;
                for (const RectInt& k : rec.cover) one = one.Union(k);
                rec.cover.assign(1, one);
            }
        }
        if (!LookOf(it, toRaster, rec.look, rec.lookMap)) rec.look = 0;
        if (placing) rec.placed = PlacedOf(it, clips, toRaster, *placing, 0);
        now.push_back(rec);
    }
    return now;
}

void PassCollector::Collect(Camera& camera, int width, int height, const std::vector<Renderer*>& renderers,
                            const std::vector<SpriteMask*>& masks, RenderPass& pass, const Compositor* placing) {
    pass.camera = &camera;
    pass.screen = !camera.TargetTexture();
    pass.width = width;
    pass.height = height;
    Affine2D toPixels = camera.WorldToPixels();
    pass.toRaster = Affine2D{1, 0, 0, -1, 0, float(height)} * toPixels;
    Vector3 cpos = camera.GetTransform()->Position();
    uint64_t sig = Mix(0, uint64_t(width) << 32 | uint64_t(height));
    for (float f : {cpos.x, cpos.y, camera.OrthographicSize(), camera.backgroundColor.r, camera.backgroundColor.g,
                    camera.backgroundColor.b, camera.backgroundColor.a})
        sig = MixF(sig, f);
    pass.signature = Mix(Mix(sig, camera.cullingMask), uint64_t(camera.clearFlags));
    const RectInt screen{0, 0, width, height};
    const long coverMin = std::max(COVER_MIN_PIXELS, screen.Area() / 64);

    pass.masks.clear();
    for (SpriteMask* m : masks) {
        if (!m->IsActiveAndEnabled() || !m->GetSprite() || !m->GetSprite()->GetTexture()) continue;
        if (!(camera.cullingMask & (1u << m->GetGameObject()->Layer()))) continue;
        Affine2D map = pass.toRaster * m->QuadTransform();
        RectInt b = Grow(OuterRect(map.MapRect({0, 0, 1, 1})), DRAW_REACH);
        const Texture2D& t = *m->GetSprite()->GetTexture();
        uint64_t s = Mix(Mix(Mix(m->GetTransform()->ChangeStamp(), m->ContentStamp()), t.Version()), m->_sequence);
        pass.masks.push_back({m, m->GetInstanceID(), b, s, map, {}});
        // A mask's coverage ramps through its cutoff: where its texture is transparent it
        // covers nothing unless the cutoff is so low that the ramp starts below zero alpha.
        const float cutoff = m->AlphaCutoff();
        if (b.Area() >= coverMin && (cutoff <= 0.004f || cutoff >= 0.05f)) {
            DrawItem shape;
            shape.texture = m->GetSprite()->GetTexture();
            shape.source = m->GetSprite()->GetRect();
            shape.transform = m->QuadTransform();
            CoverOf(shape, pass.toRaster, b, pass.masks.back().cover);
        }
    }
    std::sort(pass.masks.begin(), pass.masks.end(),
              [](const PassMask& a, const PassMask& b) { return a.mask->_sequence < b.mask->_sequence; });

    pass.entries.clear();
    pass.entries.reserve(renderers.size());
    pass.maskSets.clear();
    std::vector<std::pair<SortingPosition, int>> setByPos;
    for (Renderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1u << r->GetGameObject()->Layer()))) continue;
        Rect wb;
        const render::DrawList& items = r->CachedItems(wb);
        if (items.Empty()) continue;
        RectInt b = Grow(OuterRect(pass.toRaster.MapRect(wb)), DRAW_REACH);
        if (!b.Overlaps(screen)) continue;
        PassEntry e;
        e.renderer = r;
        e.items = &items;
        e.id = r->GetInstanceID();
        e.bounds = b;
        e.pos = r->GetSortingPosition();
        e.distance = r->GetTransform()->Position().z - cpos.z;
        e.sequence = r->_sequence;
        e.interaction = r->MaskInteraction();
        uint64_t s = Mix(Mix(r->GetTransform()->ChangeStamp(), r->ContentStamp()), r->_sequence);
        for (const DrawItem& it : items.Items())
            if (it.texture) s = Mix(s, it.texture->Version());
        e.place = Mix(MixF(Mix(Mix(0, uint64_t(uint32_t(e.pos.layerValue)) << 32 | uint32_t(e.pos.order)), e.distance),
                           r->_sequence),
                      uint64_t(e.interaction));
        e.signature = MixF(Mix(s, uint64_t(uint32_t(e.pos.layerValue)) << 32 | uint32_t(e.pos.order)), e.distance);
        if (items.Items().size() > 1) e.itemRecords = Items(items, pass.toRaster, placing);
        if (items.Items().size() == 1 && placing)
            e.placed = PlacedOf(items.Items()[0], items.ClipRects(), pass.toRaster, *placing,
                                Mix(e.place, uint64_t(e.interaction)));
        // Only large turned sprites as bands: hundreds of small turned blobs, each in
        // bands, would cut the clip region into many boxes for little.
        if (items.Items().size() == 1 && b.Area() >= coverMin)
            FootprintOf(items.Items()[0], pass.toRaster, b, true, e.cover);
        if (items.Items().size() == 1 && e.cover.empty() && b.Area() >= coverMin)
            CoverOf(items.Items()[0], pass.toRaster, b, e.cover);
        // Smaller ones work it out only when their colour alone changed (a fade).
        if (items.Items().size() == 1 && e.cover.empty() && b.Area() >= FOOTPRINT_MIN_PIXELS) {
            e.shape = ShapeOf(items.Items()[0], pass.toRaster, e.place);
            e.toRaster = pass.toRaster;
        }
        if (items.Items().size() == 1) {
            SlideOf(items.Items()[0], pass.toRaster, e);
            uint64_t look = Mix(e.place, uint64_t(e.interaction));
            if (LookOf(items.Items()[0], pass.toRaster, look, e.lookMap)) e.look = look;
        }
        if (e.interaction != SpriteMaskInteraction::None) {
            auto found = std::find_if(setByPos.begin(), setByPos.end(), [&](auto& p) { return p.first == e.pos; });
            if (found != setByPos.end()) {
                e.maskSet = found->second;
            } else {
                std::vector<int> set;
                for (int i = 0; i < int(pass.masks.size()); ++i)
                    if (pass.masks[i].mask->Affects(e.pos)) set.push_back(i);
                auto same = std::find(pass.maskSets.begin(), pass.maskSets.end(), set);
                if (same != pass.maskSets.end()) {
                    e.maskSet = int(same - pass.maskSets.begin());
                } else {
                    pass.maskSets.push_back(std::move(set));
                    e.maskSet = int(pass.maskSets.size()) - 1;
                }
                setByPos.push_back({e.pos, e.maskSet});
            }
        }
        pass.entries.push_back(e);
    }
    auto before = [](const PassEntry& a, const PassEntry& b) {
        if (a.pos != b.pos) return a.pos < b.pos;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.sequence < b.sequence;
    };
    if (!std::is_sorted(pass.entries.begin(), pass.entries.end(), before))
        std::sort(pass.entries.begin(), pass.entries.end(), before);
}

}  // namespace engine::render

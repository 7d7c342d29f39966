#include "engine/render/PassDrawer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ItemMaps.h"
#include "engine/render/PassCollector.h"
#include "engine/render/Texture2D.h"
#include "engine/render/RunLayers.h"
#include "engine/render/Signature.h"

namespace engine::render {

std::shared_ptr<Texture2D> PassDrawer::CutoffTexture(const Sprite& sprite, float cutoff) {
    const Texture2D& tex = *sprite.GetTexture();
    uint64_t key = Mix(tex.Uid(), uint64_t(std::lround(cutoff * 1000)));
    auto it = _cutoffCache.find(key);
    if (it != _cutoffCache.end() && it->second.version == tex.Version()) return it->second.texture;
    // Coverage ramps steeply through the cutoff (half-way at the cutoff) rather than
    // jumping, so that a shape's anti-aliased rim keeps some of its smoothness.
    float c = cutoff, width = 0.1f;
    const int w = tex.Width(), h = tex.Height();
    std::vector<uint8_t> coverage(size_t(w) * h);
    uint8_t lut[256];
    for (int a = 0; a < 256; ++a) {
        float v = c <= 0.004f ? (a > 0 ? 1.0f : 0.0f) : math::Clamp01((a / 255.0f - c) / width + 0.5f);
        lut[a] = uint8_t(std::lround(v * 255));
    }
    // Alpha from the published pixels, so that an unreadable mask stays so; published as
    // a white shape straight from its coverage (rows top first), no straight colour copy.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) coverage[size_t(h - 1 - y) * w + x] = lut[tex.GetPublishedAlpha(x, y)];
    auto out = Texture2D::FromCoverage(w, h, coverage.data(), w);
    std::erase_if(_cutoffCache, [](const auto& kv) { return kv.second.source.expired(); });
    _cutoffCache[key] = {tex.Version(), out, sprite.GetTexture()};
    return out;
}

void PassDrawer::DrawList(const render::DrawList& list, const Affine2D& toRaster, pixman_image_t* dst,
                          const RectInt& rect, Vector2Int origin) {
    const Affine2D shift = Affine2D::Translate(-float(origin.x), -float(origin.y));
    const RectInt clipBase{rect.x - origin.x, rect.y - origin.y, rect.width, rect.height};
    std::vector<Vector2> poly;
    for (const DrawItem& it : list.Items()) {
        Affine2D m = shift * toRaster * it.transform;
        RectInt clip = clipBase;
        if (it.clip >= 0 && it.clip < int(list.ClipRects().size())) {
            RectInt c = ClipRaster(toRaster, list.ClipRects()[it.clip]);
            clip = clip.Intersect({c.x - origin.x, c.y - origin.y, c.width, c.height});
            if (clip.Empty()) continue;
        }
        const std::vector<Vector2>* polygon = nullptr;
        if (it.clipPolygon.size() >= 3) {
            poly.clear();
            for (Vector2 p : it.clipPolygon) poly.push_back(m.Apply(p));
            polygon = &poly;
        }
        if (it.kind == DrawItem::Kind::Text) {
            float wpx = std::hypot(m.a, m.b), hpx = std::hypot(m.c, m.d);
            if (wpx < 1 || hpx < 1 || it.source.height <= 0) continue;
            int w = int(std::ceil(wpx)), h = int(std::ceil(hpx));
            TextStyle st = it.style;
            st.size = it.style.size * hpx / it.source.height;
            const Texture2D& tex = _text.Get(it.text, st, w, h, TextCache::BudgetFor(_compositor.CacheBudget()));
            Rect src{0, 0, float(tex.Width()), float(tex.Height())};
            // The texture covers w x h whole pixels; the box is wpx x hpx.
            Affine2D full = m * Affine2D::Scale(float(w) / wpx, float(h) / hpx) * ImageToUnit(tex, src);
            _compositor.DrawTexture(dst, clip, tex, SourceRaster(tex, src), full, it.color, BlendOp::Over, polygon);
        } else if (it.texture) {
            const Texture2D& tex = *it.texture;
            if (it.source.width <= 0 || it.source.height <= 0) continue;
            _compositor.DrawTexture(dst, clip, tex, SourceRaster(tex, it.source), m * ImageToUnit(tex, it.source),
                                    it.color, BlendOp::Over, polygon);
        } else {
            _compositor.FillQuad(dst, clip, m, it.color, BlendOp::Over, polygon);
        }
        ++_stats.itemsDrawn;
        const RectInt box = OuterRect(m.MapRect({0, 0, 1, 1})).Intersect(clip);
        _stats.layerPixels += Damaged(dst, box);
    }
}

void PassDrawer::DrawCoverage(const RenderPass& pass, const std::vector<int>& masks, pixman_image_t* a8,
                              const RectInt& rect) {
    const Affine2D shift = Affine2D::Translate(-float(rect.x), -float(rect.y));
    const RectInt local{0, 0, rect.width, rect.height};
    for (int i : masks) {
        const PassMask& mi = pass.masks[i];
        if (!mi.bounds.Overlaps(rect)) continue;
        const Sprite& sprite = *mi.mask->GetSprite();
        auto cut = CutoffTexture(sprite, mi.mask->AlphaCutoff());
        Rect src = sprite.GetRect();
        _compositor.DrawTexture(a8, local, *cut, SourceRaster(*cut, src), shift * mi.map * ImageToUnit(*cut, src),
                                Color::White(), BlendOp::Add);
        _stats.layerPixels += OuterRect((shift * mi.map).MapRect({0, 0, 1, 1})).Intersect(local).Area();
    }
}

bool PassDrawer::hideOccluded = true;

namespace {

bool DrawnDirect(const RenderPass& pass, const PassEntry& e) {
    return e.interaction == SpriteMaskInteraction::None ||
           (e.interaction == SpriteMaskInteraction::VisibleOutsideMask && pass.maskSets[e.maskSet].empty());
}

// `from` less `hole`: up to four rectangles (full-width bands below and above the hole,
// the parts left and right of it between them), empty ones included.
void Subtract(const RectInt& from, const RectInt& hole, RectInt (&rest)[4]) {
    const RectInt h = hole.Intersect(from);
    if (h.Empty()) {
        rest[0] = from, rest[1] = rest[2] = rest[3] = {};
        return;
    }
    rest[0] = {from.x, from.y, from.width, h.y - from.y};
    rest[1] = {from.x, h.YMax(), from.width, from.YMax() - h.YMax()};
    rest[2] = {from.x, h.y, h.x - from.x, h.height};
    rest[3] = {h.XMax(), h.y, from.XMax() - h.XMax(), h.height};
}

// The destination pixels where `entry`'s single sprite is sure to be opaque, as a few
// rectangles (none when it may not hide anything: turned, tinted see-through, clipped
// by a polygon, not a single sprite, drawn through masks).
void OpaquePixels(const RenderPass& pass, size_t k, std::vector<RectInt>& out) {
    out.clear();
    const PassEntry& entry = pass.entries[k];
    if (!DrawnDirect(pass, entry) || (k < pass.runOf.size() && pass.runOf[k] >= 0)) return;
    const auto& items = entry.items->Items();
    if (items.size() != 1) return;
    const DrawItem& it = items[0];
    if (it.kind != DrawItem::Kind::Quad || !it.texture || it.color.a < 1 || !it.clipPolygon.empty() ||
        it.source.width <= 0 || it.source.height <= 0)
        return;
    const Texture2D& tex = *it.texture;
    const Affine2D map = pass.toRaster * it.transform * ImageToUnit(tex, it.source);
    if (map.Turns()) return;
    // Texels wholly inside the source rectangle and opaque; the filter blends a texel
    // with its neighbours up to half a texel beyond its centre.
    const Rect src = SourceRaster(tex, it.source);
    const RectInt inner{int(std::ceil(src.x - 1e-3f)), int(std::ceil(src.y - 1e-3f)), 0, 0};
    const RectInt sourceTexels{inner.x, inner.y, int(std::floor(src.XMax() + 1e-3f)) - inner.x,
                               int(std::floor(src.YMax() + 1e-3f)) - inner.y};
    RectInt clip{-(1 << 29), -(1 << 29), 1 << 30, 1 << 30};
    if (it.clip >= 0 && it.clip < int(entry.items->ClipRects().size()))
        clip = ClipRaster(pass.toRaster, entry.items->ClipRects()[it.clip]);
    auto add = [&](const RectInt& opaque) {
        const RectInt texels = sourceTexels.Intersect(opaque);
        if (texels.Empty()) return;
        const Rect m = map.MapRect(
            Rect(float(texels.x) + 0.5f, float(texels.y) + 0.5f, float(texels.width) - 1, float(texels.height) - 1));
        // One pixel less on each side: a cached copy is placed at a whole pixel and its
        // scale is quantised to half a pixel at its edge.
        const int x0 = int(std::ceil(m.x)) + 1, y0 = int(std::ceil(m.y)) + 1;
        const int x1 = int(std::floor(m.XMax())) - 1, y1 = int(std::floor(m.YMax())) - 1;
        const RectInt r = RectInt{x0, y0, x1 - x0, y1 - y0}.Intersect(clip);
        if (!r.Empty()) out.push_back(r);
    };
    // The rectangle grown from the centre (all of a panel but its corners' rows) and the
    // few of the opaque cover (the sides of a frame, a sheet around its hole).
    const RectInt& centre = tex.OpaqueRect();
    add(centre);
    for (const RectInt& c : tex.OpaqueCover())
        if (c.Intersect(centre) != c) add(c);
}

// Whether drawing `entry` in pieces might not give the bytes drawing it over the whole
// rectangle gives: a masked run is grouped and composed in a layer of what it meets of
// the rectangle; turned maps, tints of colour textures and polygons are sampled or
// rasterised from the corner of the box they are drawn in. Only what lies beneath all of
// these is drawn in pieces; they and what is above them are drawn over the whole.
bool DrawnAlikeInPieces(const RenderPass& pass, const PassEntry& entry) {
    if (!DrawnDirect(pass, entry)) return false;
    for (const DrawItem& it : entry.items->Items()) {
        if (!it.clipPolygon.empty()) return false;
        if (it.kind == DrawItem::Kind::Text) continue;
        const Affine2D m = pass.toRaster * it.transform;
        if (m.Turns()) return false;
        if (!it.texture) {
            // A solid quad on whole pixels is a plain fill; off them its edges are
            // rasterised from the box's corner.
            const Rect r = m.MapRect({0, 0, 1, 1});
            for (float v : {r.x, r.y, r.XMax(), r.YMax()})
                if (std::fabs(v - std::round(v)) > 1e-3f) return false;
            continue;
        }
        const bool white = it.color.r >= 1 && it.color.g >= 1 && it.color.b >= 1;
        if (!white && !it.texture->IsAlphaOnly()) return false;
    }
    return true;
}

}  // namespace

size_t PassDrawer::Occluder(const RenderPass& pass, const RectInt& rect) {
    if (!hideOccluded) return NONE;
    std::vector<RectInt> opaque;
    for (size_t k = pass.entries.size(); k-- > 0;) {
        if (pass.entries[k].bounds.Intersect(rect) != rect) continue;
        OpaquePixels(pass, k, opaque);
        for (const RectInt& o : opaque)
            if (o.Intersect(rect) == rect) return k;
    }
    return NONE;
}

long PassDrawer::Damaged(const pixman_image_t* dst, const RectInt& rect) const {
    if (rect.Empty()) return 0;
    if (_compositor.clippedTarget != dst) return rect.Area();
    long area = 0;
    for (const RectInt& box : _compositor.clipRects) area += box.Intersect(rect).Area();
    return area;
}

void PassDrawer::DrawPass(const RenderPass& pass, pixman_image_t* dst, const RectInt& rect, bool clearBlack) {
    const size_t all = pass.entries.size();
    // What the pass's opaque sprites hide of `rect`, topmost first, and the lowest entry
    // that must be drawn over the whole of it (`whole`, and all above it).
    std::vector<Hider> hiders;
    size_t whole = all;
    if (hideOccluded) {
        std::vector<RectInt> opaque;
        for (size_t k = all; k-- > 0;) {
            if (!pass.entries[k].bounds.Overlaps(rect)) continue;
            OpaquePixels(pass, k, opaque);
            bool hidesAll = false;
            for (const RectInt& o : opaque)
                if (const RectInt h = o.Intersect(rect); !h.Empty()) {
                    if (h == rect || (k < whole && hiders.size() < MAX_HIDERS)) hiders.push_back({k, h});
                    hidesAll = hidesAll || h == rect;
                }
            if (hidesAll) {
                // Nothing beneath it shows: drawn from it up over the whole, as it is.
                if (k >= whole) {
                    DrawFrom(pass, dst, rect, clearBlack, k, all);
                    return;
                }
                break;
            }
            if (!DrawnAlikeInPieces(pass, pass.entries[k])) whole = k;
        }
        std::erase_if(hiders, [&](const Hider& h) { return h.entry >= whole; });
    }
    int pieces = 1;
    DrawPiece(pass, dst, rect, clearBlack, hiders, 0, pieces, whole);
    if (whole < all) DrawEntries(pass, dst, rect, whole, all);
}

void PassDrawer::DrawFrom(const RenderPass& pass, pixman_image_t* dst, const RectInt& rect, bool clearBlack,
                          size_t from, size_t end) {
    if (from != NONE) {
        DrawEntries(pass, dst, rect, from, end);
        return;
    }
    Camera& cam = *pass.camera;
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        // The screen shows the clear colour whatever its alpha, as a display would.
        Compositor::Fill(dst, rect, pass.screen ? cam.backgroundColor.WithAlpha(1) : cam.backgroundColor);
        _stats.layerPixels += Damaged(dst, rect);
    } else if (clearBlack) {
        Compositor::Fill(dst, rect, Color::Clear());
        _stats.layerPixels += Damaged(dst, rect);
    }
    DrawEntries(pass, dst, rect, 0, end);
}

bool PassDrawer::WorthSplitting(const RenderPass& pass, const pixman_image_t* dst, const RectInt& piece,
                                const RectInt& hidden, size_t from, size_t end, const RectInt (&rest)[4]) const {
    // What it saves: the layers beneath `from` (and the clear) where they meet the hidden
    // part, in pixels within the damage. What it costs: every entry drawn once more for
    // each further piece it meets, each draw a fixed setup worth DRAW_COST_PIXELS.
    const long damaged = Damaged(dst, hidden);
    if (damaged == 0) return false;
    const double share = double(damaged) / double(hidden.Area());
    double saved = double(damaged);
    long extraDraws = 0;
    for (const RectInt& r : rest) extraDraws += !r.Empty();  // a clear each
    for (size_t j = 0; j < end; ++j) {
        const RectInt& b = pass.entries[j].bounds;
        if (!b.Overlaps(piece)) continue;
        int meets = 0;
        if (j >= from)
            meets += b.Overlaps(hidden);
        else
            saved += double(b.Intersect(hidden).Area()) * share;
        for (const RectInt& r : rest) meets += b.Overlaps(r);
        extraDraws += std::max(0, meets - 1);
    }
    return saved > double(extraDraws) * DRAW_COST_PIXELS;
}

void PassDrawer::DrawPiece(const RenderPass& pass, pixman_image_t* dst, const RectInt& piece, bool clearBlack,
                           const std::vector<Hider>& hiders, size_t first, int& pieces, size_t end) {
    for (size_t i = first; i < hiders.size(); ++i) {
        const RectInt hidden = hiders[i].pixels.Intersect(piece);
        if (hidden.Empty()) continue;
        if (hidden == piece) {
            DrawFrom(pass, dst, piece, clearBlack, hiders[i].entry, end);
            return;
        }
        RectInt rest[4];
        Subtract(piece, hidden, rest);
        int more = 0;
        for (const RectInt& r : rest) more += !r.Empty();
        if (pieces + more > MAX_PIECES || !WorthSplitting(pass, dst, piece, hidden, hiders[i].entry, end, rest))
            continue;
        pieces += more;
        DrawFrom(pass, dst, hidden, clearBlack, hiders[i].entry, end);
        // Hider i lies outside the rest; those above it did not split the piece.
        for (const RectInt& r : rest)
            if (!r.Empty()) DrawPiece(pass, dst, r, clearBlack, hiders, i + 1, pieces, end);
        return;
    }
    DrawFrom(pass, dst, piece, clearBlack, NONE, end);
}

ScratchImages::Lease PassDrawer::Compose(const RenderPass& pass, const std::vector<size_t>& entries,
                                         const RectInt& rect) {
    ScratchImages::Lease layer = _compositor.Scratch().Take(PIXMAN_a8r8g8b8, rect.width, rect.height);
    for (size_t k : entries)
        if (pass.entries[k].bounds.Overlaps(rect))
            DrawList(*pass.entries[k].items, pass.toRaster, layer.Image(), rect, {rect.x, rect.y});
    return layer;
}

ScratchImages::Lease PassDrawer::RunCoverage(const RenderPass& pass, const PassEntry& first, const RectInt& rect) {
    ScratchImages::Lease cov = _compositor.Scratch().Take(PIXMAN_a8, rect.width, rect.height);
    DrawCoverage(pass, pass.maskSets[first.maskSet], cov.Image(), rect);
    if (first.interaction == SpriteMaskInteraction::VisibleOutsideMask) {
        // The complement: 255 - c is what white OUT_REVERSE the coverage gives.
        auto* bytes = reinterpret_cast<uint8_t*>(pixman_image_get_data(cov.Image()));
        const int stride = pixman_image_get_stride(cov.Image());
        for (int y = 0; y < rect.height; ++y) {
            uint8_t* row = bytes + size_t(y) * size_t(stride);
            for (int x = 0; x < rect.width; ++x) row[x] = uint8_t(255 - row[x]);
        }
        _stats.layerPixels += rect.Area();
    }
    return cov;
}

void PassDrawer::PutMasked(const RenderPass& pass, const std::vector<size_t>& entries, pixman_image_t* dst,
                           const RectInt& rect, Vector2Int origin) {
    if (entries.empty() || rect.Empty()) return;
    ScratchImages::Lease layer = Compose(pass, entries, rect);
    ScratchImages::Lease cov = RunCoverage(pass, pass.entries[entries.front()], rect);
    pixman_image_composite32(PIXMAN_OP_OVER, layer.Image(), cov.Image(), dst, 0, 0, 0, 0, rect.x - origin.x,
                             rect.y - origin.y, rect.width, rect.height);
    _stats.layerPixels += Damaged(dst, {rect.x - origin.x, rect.y - origin.y, rect.width, rect.height});
}

void PassDrawer::DrawKeptRun(const RenderPass& pass, int run, size_t i, size_t j, pixman_image_t* dst,
                             const RectInt& rect, const RectInt& runBounds) {
    const auto& es = pass.entries;
    const RunLayer& kept = *pass.runs[size_t(run)];
    std::vector<size_t> live;
    RectInt liveBounds;
    for (size_t k = std::max(i, pass.runLive[size_t(run)]); k < j; ++k)
        if (!kept.InLayer(k) && es[k].bounds.Overlaps(rect)) {
            live.push_back(k);
            liveBounds = liveBounds.Union(es[k].bounds.Intersect(rect));
        }
    // Where no live member draws, the kept layer as it is.
    RectInt still[4];
    Subtract(runBounds.Intersect(kept.area), liveBounds, still);
    for (const RectInt& s : still) {
        if (s.Empty()) continue;
        pixman_image_composite32(PIXMAN_OP_OVER, kept.image, nullptr, dst, s.x - kept.area.x, s.y - kept.area.y, 0, 0,
                                 s.x, s.y, s.width, s.height);
        _stats.layerPixels += Damaged(dst, s);
    }
    if (live.empty()) return;
    // Where one does: (live over kept) through the coverage c. The kept layer is already
    // masked, so that is live x c + kept x (1 - live's alpha), which masking the kept
    // layer again would not give at a mask's soft edge.
    const RectInt& r = liveBounds;
    ScratchImages::Lease sum = _compositor.Scratch().Take(PIXMAN_a8r8g8b8, r.width, r.height);
    if (const RectInt k = r.Intersect(kept.area); !k.Empty())
        pixman_image_composite32(PIXMAN_OP_SRC, kept.image, nullptr, sum.Image(), k.x - kept.area.x, k.y - kept.area.y,
                                 0, 0, k.x - r.x, k.y - r.y, k.width, k.height);
    ScratchImages::Lease layer = Compose(pass, live, r);
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, layer.Image(), nullptr, sum.Image(), 0, 0, 0, 0, 0, 0, r.width,
                             r.height);
    ScratchImages::Lease cov = RunCoverage(pass, es[live.front()], r);
    pixman_image_composite32(PIXMAN_OP_ADD, layer.Image(), cov.Image(), sum.Image(), 0, 0, 0, 0, 0, 0, r.width,
                             r.height);
    pixman_image_composite32(PIXMAN_OP_OVER, sum.Image(), nullptr, dst, 0, 0, 0, 0, r.x, r.y, r.width, r.height);
    _stats.layerPixels += 3 * r.Area() + Damaged(dst, r);
}

void PassDrawer::DrawEntries(const RenderPass& pass, pixman_image_t* dst, const RectInt& rect, size_t begin,
                             size_t end) {
    const auto& es = pass.entries;
    size_t i = begin;
    while (i < end) {
        const PassEntry& e = es[i];
        if (!e.bounds.Overlaps(rect)) {
            ++i;
            continue;
        }
        bool direct = e.interaction == SpriteMaskInteraction::None ||
                      (e.interaction == SpriteMaskInteraction::VisibleOutsideMask && pass.maskSets[e.maskSet].empty());
        bool hidden = e.interaction == SpriteMaskInteraction::VisibleInsideMask && pass.maskSets[e.maskSet].empty();
        if (direct) {
            DrawList(*e.items, pass.toRaster, dst, rect, {0, 0});
            ++i;
            continue;
        }
        // A run of renderers with the same masking, composed together.
        const int cached = i < pass.runOf.size() ? pass.runOf[i] : -1;
        size_t j = i;
        RectInt runBounds;
        if (cached >= 0) {
            j = std::min(end, pass.runEnd[cached]);
            for (size_t k = i; k < j; ++k)
                if (es[k].bounds.Overlaps(rect)) runBounds = runBounds.Union(es[k].bounds.Intersect(rect));
        } else {
            while (j < end) {
                const PassEntry& f = es[j];
                if (f.bounds.Overlaps(rect)) {
                    if (f.interaction != e.interaction || f.maskSet != e.maskSet) break;
                    runBounds = runBounds.Union(f.bounds.Intersect(rect));
                }
                ++j;
            }
        }
        if (hidden || runBounds.Empty()) {
            i = j;
            continue;
        }
        // A lone sprite shown outside masks (a sheet around its stencil's hole) goes
        // through its masks only where one reaches: elsewhere the coverage of their
        // complement is whole, and its layer put down there gives the bytes that drawing
        // it straight onto the target gives, without the layer, coverage and complement.
        if (hideOccluded && cached < 0 && e.interaction == SpriteMaskInteraction::VisibleOutsideMask) {
            size_t drawn = 0;
            for (size_t k = i; k < j; ++k) drawn += es[k].bounds.Overlaps(rect);
            RectInt reach;
            for (int m : pass.maskSets[e.maskSet]) reach = reach.Union(pass.masks[m].bounds.Intersect(runBounds));
            if (drawn == 1 && reach != runBounds) {
                RectInt rest[4];
                Subtract(runBounds, reach, rest);
                for (const RectInt& piece : rest)
                    if (!piece.Empty()) DrawList(*e.items, pass.toRaster, dst, piece, {0, 0});
                if (reach.Empty()) {
                    i = j;
                    continue;
                }
                runBounds = reach;
            }
        }
        if (cached >= 0) {
            DrawKeptRun(pass, cached, i, j, dst, rect, runBounds);
        } else {
            std::vector<size_t> members;
            for (size_t k = i; k < j; ++k)
                if (es[k].bounds.Overlaps(rect)) members.push_back(k);
            PutMasked(pass, members, dst, runBounds, {0, 0});
        }
        i = j;
    }
}

}  // namespace engine::render

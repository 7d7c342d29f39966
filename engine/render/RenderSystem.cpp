#include "engine/render/RenderSystem.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/TextDraw.h"

namespace engine::render {

struct RenderSystem::Entry {
    Renderer* renderer;
    const render::DrawList* items;
    int64_t id;
    RectInt bounds;  // destination raster, y down
    SortingPosition pos;
    float distance;
    uint64_t sequence;
    uint64_t signature;
    SpriteMaskInteraction interaction;
    int maskSet = -1;
};

struct RenderSystem::MaskInfo {
    SpriteMask* mask;
    int64_t id;
    RectInt bounds;
    uint64_t signature;
    Affine2D map;  // unit square -> destination raster
};

struct RenderSystem::Pass {
    Camera* camera = nullptr;
    int width = 0, height = 0;
    bool screen = false;  // drawing into the framebuffer
    Affine2D toRaster;
    uint64_t signature = 0;
    std::vector<Entry> entries;
    std::vector<MaskInfo> masks;
    std::vector<std::vector<int>> maskSets;
    // Per entry: the index of the kept layer of its run, or -1.
    std::vector<int> runOf;
    std::vector<RunLayer*> runs;
    std::vector<size_t> runEnd;
    std::vector<size_t> runLive;  // first entry of the run not in its layer
};

struct RenderSystem::RunLayer {
    pixman_image_t* image = nullptr;
    int width = 0, height = 0;
    std::vector<PrevRecord> members;  // the run as of the last frame
    size_t settled = 0;               // members [0, settled) are composed into the image
    uint64_t lastFrame = 0;
    ~RunLayer() {
        if (image) pixman_image_unref(image);
    }
};

struct RenderSystem::CameraState {
    uint64_t signature = 0;
    std::vector<PrevRecord> entries;  // in drawing order
    std::vector<PrevRecord> masks;
    // Cameras with their own target keep their last image to recompose it in part.
    std::vector<uint32_t> retained;
    int width = 0, height = 0;
};

struct RenderSystem::OverlayState {
    std::vector<std::pair<uint64_t, RectInt>> items;  // signature, raster bounds
    bool seen = false;
};

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
uint64_t MixF(uint64_t h, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return Mix(h, u);
}

RectInt Grow(const RectInt& r, int n) { return r.Empty() ? r : RectInt{r.x - n, r.y - n, r.width + 2 * n, r.height + 2 * n}; }

// Texture raster coordinates (x right, y down) -> the unit square of a quad.
Affine2D ImageToUnit(const Texture2D& tex, const Rect& src) {
    return {1.0f / src.width, 0, 0, -1.0f / src.height, -src.x / src.width, (float(tex.Height()) - src.y) / src.height};
}
Rect SourceRaster(const Texture2D& tex, const Rect& src) {
    return {src.x, float(tex.Height()) - src.YMax(), src.width, src.height};
}

uint64_t ItemSignature(const DrawItem& it, const std::vector<Rect>& clips) {
    uint64_t h = Mix(0, uint64_t(it.kind));
    if (it.texture) h = Mix(Mix(h, it.texture->Uid()), it.texture->Version());
    for (float f : {it.source.x, it.source.y, it.source.width, it.source.height, it.transform.a, it.transform.b,
                    it.transform.c, it.transform.d, it.transform.tx, it.transform.ty, it.color.r, it.color.g,
                    it.color.b, it.color.a})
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

// The raster rectangle a list clip rectangle stands for.
RectInt ClipRaster(const Affine2D& toRaster, const Rect& r) {
    Rect m = toRaster.MapRect(r);
    int x0 = int(std::lround(m.x)), y0 = int(std::lround(m.y));
    return {x0, y0, int(std::lround(m.XMax())) - x0, int(std::lround(m.YMax())) - y0};
}

pixman_image_t* NewImage(pixman_format_code_t f, int w, int h) {
    return pixman_image_create_bits(f, std::max(1, w), std::max(1, h), nullptr, 0);
}

}  // namespace

// Text textures, by content and pixel size. A label that grows or shrinks (a pop-in, a
// punch) is drawn at a new pixel size every frame, so the cache is held to a byte budget,
// the least recently drawn going first.
struct TextCacheEntry {
    std::shared_ptr<Texture2D> texture;
    int64_t lastFrame;
    size_t bytes;
};
struct TextCacheStore {
    std::unordered_map<std::string, TextCacheEntry> entries;
    size_t bytes = 0;
    // Drops the least recently drawn entries until the cache holds at most `budget`.
    void Trim(size_t budget) {
        if (bytes <= budget) return;
        std::vector<std::pair<int64_t, const std::string*>> byAge;
        byAge.reserve(entries.size());
        for (auto& [key, e] : entries) byAge.emplace_back(e.lastFrame, &key);
        std::sort(byAge.begin(), byAge.end());
        // Down to three quarters, so that trimming is not needed again at once.
        for (auto& [frame, key] : byAge) {
            if (bytes <= budget / 4 * 3) break;
            auto it = entries.find(*key);
            bytes -= it->second.bytes;
            entries.erase(it);
        }
    }
};
static TextCacheStore& TextCache() {
    static TextCacheStore cache;
    return cache;
}

size_t RenderSystem::TextCacheBytes() { return TextCache().bytes; }

namespace {

// Compares this frame's items (id, bounds, signature) with the last frame's, both in
// drawing order, and reports the rectangles that changed. Walks both lists together
// (an insertion or removal is a one-step skip) and falls back to a lookup by id.
template <typename Item, typename PrevItem, typename Damage>
void Diff(const std::vector<Item>& cur, const std::vector<PrevItem>& prev, Damage&& damage) {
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
        const PrevItem& p = prev[it->second];
        if (p.signature != cur[i].signature || p.bounds != cur[i].bounds) {
            damage(cur[i].bounds);
            damage(p.bounds);
        }
        rest.erase(it);
    }
    for (auto& [id, k] : rest) damage(prev[k].bounds);
}

template <typename Item>
void Remember(const std::vector<Item>& cur, std::vector<RenderSystem::PrevRecord>& out) {
    out.resize(cur.size());
    for (size_t k = 0; k < cur.size(); ++k) out[k] = {cur[k].id, cur[k].bounds, cur[k].signature};
}

// True when the only change is renderers added on top: the last frame's entries come
// in the same order and state, the masks are unchanged, and nothing that was already
// there is drawn over an added one. Then the added ones can simply be drawn onto the
// last image (masking distributes over compositing). `added` gets their indices.
template <typename Item, typename MaskItem>
bool AppendOnly(const std::vector<Item>& cur, const std::vector<RenderSystem::PrevRecord>& prev,
                const std::vector<MaskItem>& masks, const std::vector<RenderSystem::PrevRecord>& prevMasks,
                std::vector<size_t>& added) {
    added.clear();
    if (masks.size() != prevMasks.size()) return false;
    for (size_t k = 0; k < masks.size(); ++k)
        if (masks[k].id != prevMasks[k].id || masks[k].signature != prevMasks[k].signature ||
            masks[k].bounds != prevMasks[k].bounds)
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

}  // namespace

RenderSystem::RenderSystem(Runtime& runtime) : _runtime(runtime) {
    _framebuffer = std::make_unique<RenderTexture>(Screen::Width(), Screen::Height());
    _compositor.SetCacheBudget(Compositor::BudgetForScreen(Screen::Width(), Screen::Height()));
    RenderTexture::SetScreen(_framebuffer.get());
    _systemId = _runtime.AddSystem(Phase::Render, [this] { RenderFrame(); });
}

RenderSystem::~RenderSystem() {
    for (Renderer* r : _renderers) r->_system = nullptr;
    for (SpriteMask* m : _masks) m->_system = nullptr;
    if (RenderTexture::ScreenTarget() == _framebuffer.get()) RenderTexture::SetScreen(nullptr);
}

RenderSystem& RenderSystem::Get() { return Runtime::Current()->GetService<RenderSystem>(); }
RenderSystem* RenderSystem::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<RenderSystem>() : nullptr;
}

std::shared_ptr<Overlay> RenderSystem::CreateOverlay(int sortingOrder) {
    auto o = std::make_shared<Overlay>(sortingOrder);
    o->_sequence = ++_sequence;
    _overlays.push_back(o);
    return o;
}

void RenderSystem::Register(Renderer* r) {
    auto it = std::find(_renderers.begin(), _renderers.end(), r);
    if (it != _renderers.end()) _renderers.erase(it);
    r->_sequence = ++_sequence;
    _renderers.push_back(r);
}
void RenderSystem::Unregister(Renderer* r) {
    // Kept in enabling order: passes then often need no sorting at all.
    auto it = std::find(_renderers.begin(), _renderers.end(), r);
    if (it != _renderers.end()) _renderers.erase(it);
    r->_system = nullptr;
}
void RenderSystem::Register(SpriteMask* m) {
    m->_sequence = ++_sequence;
    if (std::find(_masks.begin(), _masks.end(), m) == _masks.end()) _masks.push_back(m);
}
void RenderSystem::Unregister(SpriteMask* m) {
    std::erase(_masks, m);
    m->_system = nullptr;
}
void RenderSystem::Register(Camera* c) {
    c->_sequence = ++_sequence;
    if (std::find(_cameras.begin(), _cameras.end(), c) == _cameras.end()) _cameras.push_back(c);
}
void RenderSystem::Unregister(Camera* c) { std::erase(_cameras, c); }

std::shared_ptr<Texture2D> RenderSystem::CutoffTexture(const Sprite& sprite, float cutoff) {
    const Texture2D& tex = *sprite.GetTexture();
    uint64_t key = Mix(tex.Uid(), uint64_t(std::lround(cutoff * 1000)));
    auto it = _cutoffCache.find(key);
    if (it != _cutoffCache.end() && it->second.version == tex.Version()) return it->second.texture;
    // Coverage ramps steeply through the cutoff (half-way at the cutoff) rather than
    // jumping, so that a shape's anti-aliased rim keeps some of its smoothness.
    float c = cutoff, width = 0.1f;
    auto out = Texture2D::Create(tex.Width(), tex.Height());
    std::vector<Color32> px(size_t(tex.Width()) * tex.Height());
    uint8_t lut[256];
    for (int a = 0; a < 256; ++a) {
        float v = c <= 0.004f ? (a > 0 ? 1.0f : 0.0f) : math::Clamp01((a / 255.0f - c) / width + 0.5f);
        lut[a] = uint8_t(std::lround(v * 255));
    }
    // Alpha from the published pixels, so that an unreadable mask stays so.
    for (int y = 0; y < tex.Height(); ++y)
        for (int x = 0; x < tex.Width(); ++x)
            px[size_t(y) * tex.Width() + x] = {255, 255, 255, lut[tex.GetPublishedAlpha(x, y)]};
    out->SetPixels32(px);
    out->Apply(true);
    std::erase_if(_cutoffCache, [](const auto& kv) { return kv.second.source.expired(); });
    _cutoffCache[key] = {tex.Version(), out, sprite.GetTexture()};
    return out;
}

void RenderSystem::BuildPass(Camera& camera, int width, int height, Pass& pass) {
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

    pass.masks.clear();
    for (SpriteMask* m : _masks) {
        if (!m->IsActiveAndEnabled() || !m->GetSprite() || !m->GetSprite()->GetTexture()) continue;
        if (!(camera.cullingMask & (1u << m->GetGameObject()->Layer()))) continue;
        Affine2D map = pass.toRaster * m->QuadTransform();
        RectInt b = Grow(OuterRect(map.MapRect({0, 0, 1, 1})), 1);
        const Texture2D& t = *m->GetSprite()->GetTexture();
        uint64_t s = Mix(Mix(Mix(m->GetTransform()->ChangeStamp(), m->ContentStamp()), t.Version()), m->_sequence);
        pass.masks.push_back({m, m->GetInstanceID(), b, s, map});
    }
    std::sort(pass.masks.begin(), pass.masks.end(),
              [](const MaskInfo& a, const MaskInfo& b) { return a.mask->_sequence < b.mask->_sequence; });

    pass.entries.clear();
    pass.entries.reserve(_renderers.size());
    pass.maskSets.clear();
    std::vector<std::pair<SortingPosition, int>> setByPos;
    for (Renderer* r : _renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1u << r->GetGameObject()->Layer()))) continue;
        Rect wb;
        const render::DrawList& items = r->CachedItems(wb);
        if (items.Empty()) continue;
        RectInt b = Grow(OuterRect(pass.toRaster.MapRect(wb)), 1);
        if (!b.Overlaps(screen)) continue;
        Entry e;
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
        e.signature = MixF(Mix(s, uint64_t(uint32_t(e.pos.layerValue)) << 32 | uint32_t(e.pos.order)), e.distance);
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
    auto before = [](const Entry& a, const Entry& b) {
        if (a.pos != b.pos) return a.pos < b.pos;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.sequence < b.sequence;
    };
    if (!std::is_sorted(pass.entries.begin(), pass.entries.end(), before))
        std::sort(pass.entries.begin(), pass.entries.end(), before);
}

void RenderSystem::DrawList(const render::DrawList& list, const Affine2D& toRaster, pixman_image_t* dst,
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
            std::string key = it.text + '\x1f' + st.font + '\x1f' + std::to_string(int(st.size * 64)) + '\x1f' +
                              std::to_string(w) + 'x' + std::to_string(h) + char('0' + int(st.alignH)) +
                              char('0' + int(st.alignV)) + char('0' + st.wrap) + std::to_string(st.lineSpacing);
            auto& cache = TextCache();
            auto found = cache.entries.find(key);
            if (found == cache.entries.end()) {
                auto texture = TextDraw::RenderToTexture(it.text, st, w, h);
                const size_t bytes = size_t(texture->Width()) * texture->Height() * 4;
                // Room for the new one first.
                const size_t budget = TextCacheBudget();
                cache.Trim(budget > bytes ? budget - bytes : 0);
                found = cache.entries.emplace(key, TextCacheEntry{std::move(texture), 0, bytes}).first;
                cache.bytes += bytes;
            }
            found->second.lastFrame = Time::FrameCount();
            const Texture2D& tex = *found->second.texture;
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
    }
}

void RenderSystem::DrawCoverage(const Pass& pass, const std::vector<int>& masks, pixman_image_t* a8,
                                const RectInt& rect) {
    const Affine2D shift = Affine2D::Translate(-float(rect.x), -float(rect.y));
    const RectInt local{0, 0, rect.width, rect.height};
    for (int i : masks) {
        const MaskInfo& mi = pass.masks[i];
        if (!mi.bounds.Overlaps(rect)) continue;
        const Sprite& sprite = *mi.mask->GetSprite();
        auto cut = CutoffTexture(sprite, mi.mask->AlphaCutoff());
        Rect src = sprite.GetRect();
        _compositor.DrawTexture(a8, local, *cut, SourceRaster(*cut, src), shift * mi.map * ImageToUnit(*cut, src),
                                Color::White(), BlendOp::Add);
    }
}

void RenderSystem::ClearCaches() {
    _runLayers.clear();
    _targetStates.clear();
    _compositor.ClearCache();
    _forceFull = true;
}

void RenderSystem::PrepareRunLayers(Pass& pass) {
    const auto& es = pass.entries;
    pass.runOf.assign(es.size(), -1);
    pass.runs.clear();
    pass.runEnd.clear();
    if (!cacheLayers) return;
    const RectInt target{0, 0, pass.width, pass.height};
    for (size_t i = 0; i < es.size();) {
        const Entry& e = es[i];
        size_t j = i + 1;
        if (e.interaction != SpriteMaskInteraction::None) {
            while (j < es.size() && es[j].interaction == e.interaction && es[j].maskSet == e.maskSet) ++j;
        }
        if (e.interaction == SpriteMaskInteraction::None || j - i < size_t(CACHED_RUN_MIN_MEMBERS)) {
            i = j;
            continue;
        }
        uint64_t key = Mix(Mix(uint64_t(pass.camera->GetInstanceID()), uint64_t(e.interaction)),
                           uint64_t(uint32_t(e.pos.layerValue)) << 32 | uint32_t(e.pos.order));
        for (int m : pass.maskSets[e.maskSet]) key = Mix(key, uint64_t(pass.masks[m].id));
        auto& layer = _runLayers[key];
        // Two runs with the same key in one frame: only the first keeps a layer.
        if (layer && layer->lastFrame == _frame) {
            i = j;
            continue;
        }
        bool fresh = !layer || layer->width != pass.width || layer->height != pass.height;
        if (fresh) {
            layer = std::make_unique<RunLayer>();
            layer->width = pass.width;
            layer->height = pass.height;
            layer->image = NewImage(PIXMAN_a8r8g8b8, pass.width, pass.height);
        }
        layer->lastFrame = _frame;
        // The layer holds the run's settled members: those that have not changed since the
        // last frame, up to the first that has. Later ones (growing, just added) are live
        // and drawn over the layer where needed.
        const size_t n = j - i;
        size_t f = 0;
        if (!fresh) {
            const auto& rec = layer->members;
            while (f < n && f < rec.size() && es[i + f].id == rec[f].id && es[i + f].signature == rec[f].signature &&
                   es[i + f].bounds == rec[f].bounds)
                ++f;
            if (f < layer->settled) {
                // Settled members changed or went: take them out where they were.
                std::vector<RectInt> damage;
                for (size_t k = f; k < layer->settled; ++k) {
                    RectInt r = rec[k].bounds.Intersect(target);
                    if (!r.Empty()) damage.push_back(r);
                }
                for (const RectInt& r : DamageRects(&damage, pass.width, pass.height, false)) {
                    Compositor::Fill(layer->image, r, Color::Clear());
                    for (size_t k = i; k < i + f; ++k)
                        if (es[k].bounds.Overlaps(r)) DrawList(*es[k].items, pass.toRaster, layer->image, r, {0, 0});
                }
                layer->settled = f;
            }
        }
        for (size_t k = layer->settled; k < f; ++k)
            DrawList(*es[i + k].items, pass.toRaster, layer->image, target, {0, 0});
        layer->settled = f;
        std::vector<Entry> members(es.begin() + long(i), es.begin() + long(j));
        Remember(members, layer->members);
        int index = int(pass.runs.size());
        pass.runs.push_back(layer.get());
        pass.runEnd.push_back(j);
        pass.runLive.push_back(i + layer->settled);
        for (size_t k = i; k < j; ++k) pass.runOf[k] = index;
        i = j;
    }
}

void RenderSystem::DrawPass(const Pass& pass, pixman_image_t* dst, const RectInt& rect, bool clearBlack) {
    Camera& cam = *pass.camera;
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        // The screen shows the clear colour whatever its alpha, as a display would.
        Compositor::Fill(dst, rect, pass.screen ? cam.backgroundColor.WithAlpha(1) : cam.backgroundColor);
    } else if (clearBlack) {
        Compositor::Fill(dst, rect, Color::Clear());
    }
    DrawEntries(pass, dst, rect, 0, pass.entries.size());
}

void RenderSystem::DrawEntries(const Pass& pass, pixman_image_t* dst, const RectInt& rect, size_t begin,
                               size_t end) {
    const auto& es = pass.entries;
    size_t i = begin;
    while (i < end) {
        const Entry& e = es[i];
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
                const Entry& f = es[j];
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
        RectInt r = runBounds;
        // The run's pixels: its kept layer (at r), or composed here into a layer of r.
        pixman_image_t* layer = nullptr;
        int lx = 0, ly = 0;
        if (cached >= 0) {
            bool live = false;
            for (size_t k = pass.runLive[cached]; k < j && !live; ++k) live = es[k].bounds.Overlaps(r);
            if (!live) {
                layer = pixman_image_ref(pass.runs[cached]->image);
                lx = r.x, ly = r.y;
            } else {
                layer = NewImage(PIXMAN_a8r8g8b8, r.width, r.height);
                pixman_image_composite32(PIXMAN_OP_SRC, pass.runs[cached]->image, nullptr, layer, r.x, r.y, 0, 0, 0,
                                         0, r.width, r.height);
                for (size_t k = pass.runLive[cached]; k < j; ++k)
                    if (es[k].bounds.Overlaps(r)) DrawList(*es[k].items, pass.toRaster, layer, r, {r.x, r.y});
            }
        } else {
            layer = NewImage(PIXMAN_a8r8g8b8, r.width, r.height);
            for (size_t k = i; k < j; ++k)
                if (es[k].bounds.Overlaps(r)) DrawList(*es[k].items, pass.toRaster, layer, r, {r.x, r.y});
        }
        pixman_image_t* cov = NewImage(PIXMAN_a8, r.width, r.height);
        DrawCoverage(pass, pass.maskSets[e.maskSet], cov, r);
        if (e.interaction == SpriteMaskInteraction::VisibleOutsideMask) {
            pixman_image_t* inv = NewImage(PIXMAN_a8, r.width, r.height);
            Compositor::Fill(inv, {0, 0, r.width, r.height}, Color::White());
            pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, cov, nullptr, inv, 0, 0, 0, 0, 0, 0, r.width, r.height);
            pixman_image_unref(cov);
            cov = inv;
        }
        pixman_image_composite32(PIXMAN_OP_OVER, layer, cov, dst, lx, ly, 0, 0, r.x, r.y, r.width, r.height);
        pixman_image_unref(layer);
        pixman_image_unref(cov);
        i = j;
    }
}

void RenderSystem::RunAfterRender(Camera& camera, RenderTexture* target) {
    RenderTexture* previous = RenderTexture::Active();
    auto keep = camera.TargetTexture();  // alive while callbacks may release it
    RenderTexture::SetActive(target);
    Ref<Camera> ref(&camera);
    camera.AfterRender(camera);
    if (ref && camera.GetGameObject()) {
        for (auto* h : camera.GetGameObject()->GetComponents<IPostRenderHandler>()) {
            if (!ref) break;
            h->OnPostRender(camera);
        }
    }
    RenderTexture::SetActive(previous == _framebuffer.get() ? nullptr : previous);
}

void RenderSystem::CollectDamage(const Pass& pass, CameraState& st, bool full, void* regionPtr) {
    auto* region = static_cast<std::vector<RectInt>*>(regionPtr);
    const RectInt target{0, 0, pass.width, pass.height};
    auto damage = [&](const RectInt& r0) {
        RectInt r = r0.Intersect(target);
        if (!r.Empty()) region->push_back(r);
    };
    if (!full && st.signature == pass.signature) {
        Diff(pass.entries, st.entries, damage);
        Diff(pass.masks, st.masks, damage);
    } else {
        damage(target);
    }
    Remember(pass.entries, st.entries);
    Remember(pass.masks, st.masks);
    st.signature = pass.signature;
}

std::vector<RectInt> RenderSystem::DamageRects(void* regionPtr, int width, int height, bool full) {
    const RectInt target{0, 0, width, height};
    if (full) return {target};
    // Few, larger rectangles: every rectangle costs a pass over what overlaps it, so two
    // that overlap or nearly touch are drawn as one.
    std::vector<RectInt> rects = *static_cast<std::vector<RectInt>*>(regionPtr);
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
    if (double(area) > fullRedrawThreshold * double(width) * double(height)) return {target};
    return rects;
}

void RenderSystem::RenderCamera(Camera& camera) {
    RenderTexture* target = camera.TargetTexture() ? camera.TargetTexture().get() : _framebuffer.get();
    if (target == _framebuffer.get()) {
        _framebuffer->Resize(Screen::Width(), Screen::Height());
        _compositor.SetCacheBudget(Compositor::BudgetForScreen(Screen::Width(), Screen::Height()));
        _forceFull = true;  // drawn outside the damage bookkeeping
    }
    Pass pass;
    BuildPass(camera, target->Width(), target->Height(), pass);
    const int W = target->Width(), H = target->Height();
    const bool retain = target != _framebuffer.get() && long(W) * H <= RETAINED_TARGET_PIXELS &&
                        camera.clearFlags == CameraClearFlags::SolidColor;
    if (!retain) {
        _targetStates.erase(camera.GetInstanceID());
        DrawPass(pass, target->Image(), {0, 0, W, H}, false);
        _stats.targetPixelsDrawn += long(W) * H;
    } else {
        auto& st = _targetStates[camera.GetInstanceID()];
        bool full = !st || st->width != W || st->height != H;
        if (!st) st = std::make_unique<CameraState>();
        const size_t count = size_t(W) * H;
        std::vector<size_t> added;
        if (!full && st->signature == pass.signature &&
            AppendOnly(pass.entries, st->entries, pass.masks, st->masks, added)) {
            std::memcpy(target->Data(), st->retained.data(), count * 4);
            for (size_t k : added) {
                DrawEntries(pass, target->Image(), pass.entries[k].bounds, k, k + 1);
                _stats.targetPixelsDrawn += pass.entries[k].bounds.Intersect({0, 0, W, H}).Area();
            }
            Remember(pass.entries, st->entries);
        } else {
            std::vector<RectInt> region;
            CollectDamage(pass, *st, full, &region);
            std::vector<RectInt> rects = DamageRects(&region, W, H, full);
            if (!full) std::memcpy(target->Data(), st->retained.data(), count * 4);
            for (const RectInt& r : rects) {
                DrawPass(pass, target->Image(), r, true);
                _stats.targetPixelsDrawn += r.Area();
            }
        }
        st->retained.assign(target->Data(), target->Data() + count);
        st->width = W;
        st->height = H;
    }
    ++_stats.camerasDrawn;
    RunAfterRender(camera, target);
}

void RenderSystem::RenderFrame() {
    _stats = {};
    ++_frame;
    _compositor.BeginFrame();
    if (_forceFull) _targetStates.clear();
    if (_framebuffer->Width() != Screen::Width() || _framebuffer->Height() != Screen::Height()) {
        _framebuffer->Resize(Screen::Width(), Screen::Height());
        _forceFull = true;
    }
    std::vector<Ref<Camera>> cams;
    for (Camera* c : _cameras)
        if (c->IsActiveAndEnabled()) cams.emplace_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->_sequence < b->_sequence;
    });

    const int W = _framebuffer->Width(), H = _framebuffer->Height();
    const RectInt screen{0, 0, W, H};
    std::vector<Pass> passes;
    std::vector<int64_t> order;
    std::vector<RectInt> damage;
    auto addDamage = [&](const RectInt& r0) {
        RectInt r = r0.Intersect(screen);
        if (!r.Empty()) damage.push_back(r);
    };
    bool full = _forceFull;

    for (auto& ref : cams) {
        if (!ref || !ref->IsActiveAndEnabled()) continue;
        Camera& cam = *ref;
        if (cam.TargetTexture()) {
            RenderCamera(cam);
            continue;
        }
        passes.emplace_back();
        Pass& pass = passes.back();
        BuildPass(cam, W, H, pass);
        order.push_back(cam.GetInstanceID());
        auto& st = _cameraStates[cam.GetInstanceID()];
        if (!st) st = std::make_unique<CameraState>();
        if (st->signature != pass.signature) full = true;
        CollectDamage(pass, *st, full, &damage);
        PrepareRunLayers(pass);
    }
    if (cacheLayers)
        for (auto it = _runLayers.begin(); it != _runLayers.end();)
            it = it->second->lastFrame != _frame ? _runLayers.erase(it) : std::next(it);
    if (order != _lastCameraOrder) full = true;
    for (auto it = _cameraStates.begin(); it != _cameraStates.end();)
        it = std::find(order.begin(), order.end(), it->first) == order.end() ? _cameraStates.erase(it) : std::next(it);
    _lastCameraOrder = order;

    // Overlays, by sorting order.
    std::vector<std::shared_ptr<Overlay>> overlays;
    std::erase_if(_overlays, [](const std::weak_ptr<Overlay>& w) { return w.expired(); });
    for (auto& w : _overlays)
        if (auto o = w.lock(); o && o->enabled) overlays.push_back(o);
    std::stable_sort(overlays.begin(), overlays.end(), [](auto& a, auto& b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->_sequence < b->_sequence;
    });
    const Affine2D overlayRaster{1, 0, 0, -1, 0, float(H)};
    for (auto& [seq, st] : _overlayStates) st->seen = false;
    for (auto& o : overlays) {
        auto& st = _overlayStates[o->_sequence];
        if (!st) st = std::make_unique<OverlayState>();
        st->seen = true;
        const auto& items = o->List().Items();
        std::vector<std::pair<uint64_t, RectInt>> now;
        now.reserve(items.size());
        for (const DrawItem& it : items) {
            RectInt b = Grow(OuterRect((overlayRaster * it.transform).MapRect({0, 0, 1, 1})), 1);
            if (it.clip >= 0 && it.clip < int(o->List().ClipRects().size()))
                b = b.Intersect(Grow(ClipRaster(overlayRaster, o->List().ClipRects()[it.clip]), 1));
            now.push_back({ItemSignature(it, o->List().ClipRects()), b});
        }
        if (!full) {
            size_t n = std::max(now.size(), st->items.size());
            for (size_t i = 0; i < n; ++i) {
                bool hasNow = i < now.size(), hasPrev = i < st->items.size();
                if (hasNow && hasPrev && now[i] == st->items[i]) continue;
                if (hasNow) addDamage(now[i].second);
                if (hasPrev) addDamage(st->items[i].second);
            }
        }
        st->items = std::move(now);
    }
    for (auto it = _overlayStates.begin(); it != _overlayStates.end();) {
        if (!it->second->seen) {
            for (auto& [s, b] : it->second->items) addDamage(b);
            it = _overlayStates.erase(it);
        } else {
            ++it;
        }
    }

    // The region to recompose.
    std::vector<RectInt> rects = DamageRects(&damage, W, H, full);
    full = rects.size() == 1 && rects[0] == screen;
    _forceFull = false;
    _stats.fullRedraw = full;

    for (const RectInt& r : rects) {
        _stats.damagedPixels += r.Area();
        if (passes.empty()) Compositor::Fill(_framebuffer->Image(), r, Color::Black());
        bool first = true;
        for (const Pass& p : passes) {
            DrawPass(p, _framebuffer->Image(), r, first);
            first = false;
        }
        for (auto& o : overlays) DrawList(o->List(), overlayRaster, _framebuffer->Image(), r, {0, 0});
    }
    _stats.camerasDrawn += int(passes.size());
    for (Pass& p : passes) {
        Ref<Camera> ref(p.camera);
        if (ref) RunAfterRender(*p.camera, _framebuffer.get());
    }
}

}  // namespace engine::render
